#include "app/util/hex_color.h"

#include <gtest/gtest.h>

#include <optional>

namespace quorv {
namespace {

TEST(ParseHexRgb, Table) {
    struct Case {
        const char* text;
        std::optional<int> rgb;
    };
    const Case cases[] = {
        {"#8b5cf6", 0x8b5cf6},
        {"#ABCDEF", 0xabcdef},
        {"#aBcDeF", 0xabcdef},
        {"#000000", 0x000000},
        // Three digits: each doubled. The colour field and the picker refused these once while the
        // overlays drew them; stored files written by hand hold them.
        {"#fff", 0xffffff},
        {"#abc", 0xaabbcc},
        {"#F0a", 0xff00aa},
        {"#000", 0x000000},
        {"8b5cf6", std::nullopt},
        {"#12345", std::nullopt},
        {"#1234", std::nullopt},
        {"#1234567", std::nullopt},
        {"#ggg", std::nullopt},
        {"#12345g", std::nullopt},
        {"# 12345", std::nullopt},
        {"#", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseHexRgb(c.text), c.rgb) << c.text;
}

}  // namespace
}  // namespace quorv
