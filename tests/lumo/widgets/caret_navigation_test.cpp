#include "lumo/widgets/caret_navigation.h"

#include <gtest/gtest.h>

#include <string>

namespace lumo {
namespace {

TEST(CharacterClasses, FieldAndVisualRules) {
    const struct {
        char32_t c;
        int field, visual;
    } cases[] = {
        {'\t', 0, 0}, {'\n', 0, 0}, {'\r', 0, 0},   {' ', 0, 0},    {0x3000, 0, 0},  {0x0B, 2, 0},
        {0x0C, 2, 0}, {0xA0, 1, 0}, {0x2000, 1, 0}, {0x200A, 1, 0}, {0x2028, 1, 0},  {0x2029, 1, 0},
        {'a', 1, 1},  {'Z', 1, 1},  {'7', 1, 1},    {'_', 1, 1},    {'-', 2, 2},     {'.', 2, 2},
        {0x7F, 2, 2}, {0xE9, 1, 1}, {0x200B, 1, 1}, {0x5D0, 1, 1},  {0x1F600, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterClass(c.c), c.field) << std::hex << static_cast<uint32_t>(c.c);
        EXPECT_EQ(visualWordClass(c.c), c.visual) << std::hex << static_cast<uint32_t>(c.c);
    }
}

TEST(CharacterClasses, ClassAtCodePointIndex) {
    const std::string text = "a-\xC3\xA9\xC2\xA0\t\xFF";  // a, hyphen, e acute, NBSP, tab, stray byte
    const int expected[] = {1, 2, 1, 1, 0, 1, 0, 0};
    for (size_t n = 0; n < std::size(expected); ++n)
        EXPECT_EQ(characterClassAt(text, n), expected[n]) << n;
    EXPECT_EQ(characterClassAt("", 0), 0);
}

}  // namespace
}  // namespace lumo
