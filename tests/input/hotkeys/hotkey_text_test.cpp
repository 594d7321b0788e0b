#include "input/hotkeys/hotkey_text.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quorv {
namespace {

constexpr std::uint32_t kCtrl = kModControl | kModNoRepeat;

struct ParseCase {
    std::string text;
    bool valid;
    std::uint32_t modifiers;
    std::uint32_t vk;
};

TEST(HotkeyTextTest, ParsesModifiersAndOneKey) {
    const std::vector<ParseCase> cases{
        {"Ctrl+Alt+E", true, kModControl | kModAlt | kModNoRepeat, 69},
        {" alt + pageup", true, kModAlt | kModNoRepeat, 33},
        {"Win+N", true, kModWin | kModNoRepeat, 78},
        {"Windows+N", true, kModWin | kModNoRepeat, 78},
        {"control+shift+f12", true, kCtrl | kModShift, 123},
        {"Ctrl+F24", true, kCtrl, 135},
        {"Ctrl+!", true, kCtrl | kModShift, 49},
        {"Ctrl+)", true, kCtrl | kModShift, 48},
        {"Ctrl+PLUS", true, kCtrl | kModShift, 187},
        {"Ctrl++", true, kCtrl | kModShift, 187},
        {"Ctrl+", true, kCtrl | kModShift, 187},
        {"Ctrl + ", true, kCtrl | kModShift, 187},
        {"+", true, kModShift | kModNoRepeat, 187},
        {"Ctrl+=", true, kCtrl, 187},
        {"Ctrl+|", true, kCtrl | kModShift, 220},
        {"Ctrl+\"", true, kCtrl | kModShift, 222},
        {"Ctrl+@", true, kCtrl | kModShift, 50},
        {"Alt+End", true, kModAlt | kModNoRepeat, 35},
        {"F", true, kModNoRepeat, 70},
        {"7", true, kModNoRepeat, 55},
        {"Shift+Shift+A", true, kModShift | kModNoRepeat, 65},
        {"A+Ctrl", true, kCtrl, 65},
        {"Ctrl+Tab", true, kCtrl, 9},
        {"ctrl+numlock", true, kCtrl, 144},
        // Invalid texts.
        {"Ctrl++A", false, 0, 0},
        {"Ctrl+Alt", false, 0, 0},
        {"A+B", false, 0, 0},
        {"", false, 0, 0},
        {"   ", false, 0, 0},
        {"+Ctrl", false, 0, 0},
        {"Ctrl++ +", false, 0, 0},
        {"Ctrl+F25", false, 0, 0},
        {"Ctrl+F0", false, 0, 0},
        {"Ctrl+F05", false, 0, 0},
        {"Ctrl+FX", false, 0, 0},
        {"Ctrl+F1X", false, 0, 0},
        {"Ctrl+F+1", false, 0, 0},
        {"Ctrl+CAPSLOCK", false, 0, 0},
        {"Ctrl+NUMPAD1", false, 0, 0},
        {"Ctrl+\xC3\xA9", false, 0, 0},
        {"Ctrl+Ctrl", false, 0, 0},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE("text: '" + c.text + "'");
        std::uint32_t modifiers = 0;
        std::uint32_t vk = 0;
        ASSERT_EQ(ParseHotkey(c.text, &modifiers, &vk), c.valid);
        if (c.valid) {
            EXPECT_EQ(modifiers, c.modifiers);
            EXPECT_EQ(vk, c.vk);
        }
    }
}

TEST(HotkeyTextTest, NullOutputsAreRejected) {
    std::uint32_t value = 0;
    EXPECT_FALSE(ParseHotkey("Ctrl+A", nullptr, &value));
    EXPECT_FALSE(ParseHotkey("Ctrl+A", &value, nullptr));
    EXPECT_FALSE(SplitHotkeyText("Ctrl+A", nullptr));
    EXPECT_FALSE(LookupKeyName("A", nullptr));
}

TEST(HotkeyTextTest, SplitsIntoTrimmedUpperCaseTokens) {
    struct SplitCase {
        std::string text;
        bool valid;
        std::vector<std::string> tokens;
    };
    const std::vector<SplitCase> cases{
        {" ctrl + alt +e ", true, {"CTRL", "ALT", "E"}},
        {"\tshift+\n+", true, {"SHIFT", "+"}},
        {"+", true, {"+"}},
        {"a+b+c", true, {"A", "B", "C"}},
        {"a++b", false, {}},
        {"a+ +b", false, {}},
        {"+a", false, {}},
        {"", false, {}},
    };
    for (const SplitCase& c : cases) {
        SCOPED_TRACE("text: '" + c.text + "'");
        std::vector<std::string> tokens{"stale"};
        ASSERT_EQ(SplitHotkeyText(c.text, &tokens), c.valid);
        if (c.valid) {
            EXPECT_EQ(tokens, c.tokens);
        }
    }
}

TEST(HotkeyTextTest, KeyTableNamesResolveAndOnlyUpperCaseNamesMatch) {
    struct KeyCase {
        std::string name;
        bool known;
        std::uint32_t vk;
        bool shift;
    };
    const std::vector<KeyCase> cases{
        {"ESC", true, 27, false},      {"RETURN", true, 13, false},  {"BACKSPACE", true, 8, false},
        {"PGDN", true, 34, false},     {"PRINTSCREEN", true, 44, false}, {"PAUSE", true, 19, false},
        {"BACKTICK", true, 192, false}, {"~", true, 192, true},      {"_", true, 189, true},
        {"{", true, 219, true},        {"RBRACKET", true, 221, false}, {":", true, 186, true},
        {"QUOTE", true, 222, false},   {"<", true, 188, true},       {">", true, 190, true},
        {"?", true, 191, true},        {"*", true, 56, true},        {"Z", true, 90, false},
        {"0", true, 48, false},        {"F1", true, 112, false},     {"F9", true, 120, false},
        {"esc", false, 0, false},      {"a", false, 0, false},       {"f1", false, 0, false},
        {"F-1", false, 0, false},      {"F+1", false, 0, false},     {"F001", false, 0, false},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE("name: '" + c.name + "'");
        KeyInfo key;
        ASSERT_EQ(LookupKeyName(c.name, &key), c.known);
        if (c.known) {
            EXPECT_EQ(key.vk, c.vk);
            EXPECT_EQ(key.shift, c.shift);
        }
    }
}

}  // namespace
}  // namespace quorv
