#include "actions/native/key_names.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

using Keys = std::vector<std::uint32_t>;

TEST(KeyNamesTest, ParsesNamesToVirtualKeys) {
    struct Case {
        const char* name;
        bool known;
        Keys keys;
    };
    const Case cases[] = {
        {"Ctrl", true, {17}},        {"ctrl", true, {17}},     {"CTRL", true, {17}},        {"Shift", true, {16}},
        {"Alt", true, {18}},         {"Win", true, {91}},      {"Escape", true, {27}},      {"Delete", true, {46}},
        {"PgUp", true, {33}},        {"pgdn", true, {34}},     {"Home", true, {36}},        {"Tab", true, {9}},
        {"Back", true, {166}},       {"Forward", true, {167}}, {"VolumeUp", true, {175}},   {"VolumeDown", true, {174}},
        {"VolumeMute", true, {173}}, {"F1", true, {112}},      {"F24", true, {135}},        {"f5", true, {116}},
        {"F5x", false, {}},          {"F4x", false, {}},       {"F+7", false, {}},          {"F 3", false, {}},
        {"F05", false, {}},          {"F245", false, {}},      {"F0", false, {}},           {"F25", false, {}},
        {"F-1", false, {}},          {"Foo", false, {}},       {"F99999999999", false, {}}, {"F", true, {70}},
        {"a", true, {65}},           {"A", true, {65}},        {"7", true, {55}},           {"/", true, {191}},
        {"`", true, {192}},          {"?", true, {16, 191}},   {"!", true, {16, 49}},       {")", true, {16, 48}},
        {"Plus", true, {16, 187}},   {" C", false, {}},        {"C ", false, {}},           {"", false, {}},
        {"Nope", false, {}},         {"\x01", false, {}},      {"\x02", false, {}},         {"\x7f", false, {}},
        {"\xe9", false, {}},         {" ", false, {}},         {"\t", false, {}},
    };
    for (const Case& c : cases) {
        Keys keys = {1};
        EXPECT_EQ(ParseKeyName(c.name, keys), c.known) << c.name;
        Keys expected = {1};
        expected.insert(expected.end(), c.keys.begin(), c.keys.end());
        EXPECT_EQ(keys, expected) << c.name;
    }
}

TEST(KeyNamesTest, NormalizedKeyText) {
    EXPECT_EQ(NormalizeKeyText(" ctrl + Shift\t+\r\nr "), "CTRL+SHIFT+R");
    EXPECT_EQ(NormalizeKeyText("\xc3\xa9 a"),
              "\xc3\xa9"
              "A");
    EXPECT_EQ(NormalizeKeyText(""), "");
}

}  // namespace
}  // namespace quorv
