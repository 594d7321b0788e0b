#include "app/config/window_rules.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorv {
namespace {

using nlohmann::json;

json Rule(std::string_view kind, std::string_view value) {
    return json{{"type", std::string(kind)}, {"value", std::string(value)}};
}

TEST(ToLowerUtf8Test, LowersEveryScriptTheSameOnBothPlatforms) {
    struct Case {
        const char* input;
        const char* expected;
    };
    const Case cases[] = {
        {"", ""},
        {"NOTEPAD.EXE", "notepad.exe"},
        {"\xC3\x84PFEL.EXE", "\xC3\xA4pfel.exe"},                                                  // Ä
        {"\xCE\xA3\xCE\x9F\xCE\xA6\xCE\x99\xCE\x91", "\xCF\x83\xCE\xBF\xCF\x86\xCE\xB9\xCE\xB1"},  // ΣΟΦΙΑ
        {"\xD0\x9C\xD0\x98\xD0\xA0", "\xD0\xBC\xD0\xB8\xD1\x80"},                                  // МИР
        {"\xEF\xBC\xA1\xEF\xBC\xA2", "\xEF\xBD\x81\xEF\xBD\x82"},                                  // full-width ＡＢ
        {"\xE6\xB5\x8F\xE8\xA7\x88\xE5\x99\xA8", "\xE6\xB5\x8F\xE8\xA7\x88\xE5\x99\xA8"},          // no case
        {"C:\\Games\\CSTRIKE.EXE", "c:\\games\\cstrike.exe"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ToLowerUtf8(c.input), c.expected) << c.input;
    }
}

TEST(ToLowerAsciiTest, LeavesEveryNonAsciiByteAlone) {
    EXPECT_EQ(ToLowerAscii("AbZ\xC3\x84@[`{"), "abz\xC3\x84@[`{");
}

TEST(ProcessMatchKeysTest, GivesPathAndFileName) {
    EXPECT_EQ(MakeProcessMatchKeys(L"C:\\Games\\CSTRIKE.EXE"),
              (std::vector<std::string>{"c:\\games\\cstrike.exe", "cstrike.exe"}));
    EXPECT_EQ(MakeProcessMatchKeys(L"Notepad.exe"), (std::vector<std::string>{"notepad.exe"}));
    EXPECT_EQ(MakeProcessMatchKeys(L"C:/Tools/"), (std::vector<std::string>{"c:/tools/"}));
    EXPECT_TRUE(MakeProcessMatchKeys(L"").empty());
    EXPECT_EQ(LastPathComponent("a/b\\c.exe"), "c.exe");
}

TEST(RuleKindTest, CanonicalWords) {
    EXPECT_EQ(CanonicalRuleKind("PROCESS"), "process");
    EXPECT_EQ(CanonicalRuleKind("Window"), "window");
    EXPECT_EQ(CanonicalRuleKind("class"), "class");
    EXPECT_EQ(CanonicalRuleKind("title"), std::nullopt);
    EXPECT_EQ(CanonicalRuleKindOrDefault("title"), "process");
    EXPECT_EQ(CanonicalRuleKindOrDefault(""), "process");
}

TEST(RuleEntryMatchesTest, TableOfWindows) {
    const WindowMatchInfo game{L"C:\\Games\\CSTRIKE.EXE", L"Counter-Strike", L"Valve001"};
    const WindowMatchInfo notepad{L"C:\\Windows\\notepad.exe", L"Untitled - Notepad", L"Notepad"};
    const WindowMatchInfo chrome{L"C:\\Chrome\\chrome.exe", L"", L"Chrome_WidgetWin_1"};
    const WindowMatchInfo apple{L"D:\\\xC4PFEL.EXE", L"", L""};
    struct Case {
        json rule;
        const WindowMatchInfo* window;
        bool matches;
    };
    const Case cases[] = {
        {Rule("process", "cstrike.exe"), &game, true},
        {Rule("process", "strike.exe"), &game, false},
        {Rule("process", "c:\\games\\cstrike.exe"), &game, true},
        {Rule("PROCESS", "CStrike.exe"), &game, true},
        {Rule("window", "notepad"), &notepad, true},
        {Rule("window", "notepad"), &chrome, false},
        {Rule("window", "chrome"), &chrome, false},  // empty title never matches
        {Rule("class", "chrome_widgetwin_1"), &chrome, true},
        {Rule("class", "chrome"), &chrome, false},
        {Rule("class", "x"), &apple, false},  // empty class never matches
        {Rule("process", ""), &game, false},
        {Rule("process", "\xC3\xA4pfel.exe"), &apple, true},
        {Rule("bogus", "notepad.exe"), &notepad, true},  // unknown kind tests the process
        {Rule("bogus", "notepad"), &notepad, false},
        {json{{"value", "notepad.exe"}}, &notepad, true},  // missing kind: process
        {json{{"type", "process"}}, &notepad, false},      // missing value: nothing
        {json{{"type", "process"}, {"value", 5}}, &notepad, false},
        {json::array({"process", "notepad.exe"}), &notepad, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RuleEntryMatches(c.rule, *c.window), c.matches) << c.rule.dump();
    }
}

TEST(RuleListMatchesTest, AnyRuleOfAnArray) {
    const WindowMatchInfo notepad{L"C:\\Windows\\notepad.exe", L"Untitled - Notepad", L"Notepad"};
    EXPECT_TRUE(RuleListMatches(json::array({Rule("class", "x"), Rule("window", "untitled")}), notepad));
    EXPECT_FALSE(RuleListMatches(json::array({Rule("class", "x")}), notepad));
    EXPECT_FALSE(RuleListMatches(Rule("window", "untitled"), notepad));  // not a list
    EXPECT_FALSE(RuleListMatches(json(), notepad));
}

TEST(RuleListAddTest, AddsOnlyNewNonEmptyRules) {
    json list = json::array({Rule("process", "Game.exe")});
    EXPECT_FALSE(RuleListAdd(list, "process", "GAME.EXE"));
    EXPECT_FALSE(RuleListAdd(list, "Process", "game.exe"));
    EXPECT_FALSE(RuleListAdd(list, "window", ""));
    EXPECT_TRUE(RuleListAdd(list, "Window", "My Title"));
    EXPECT_TRUE(RuleListAdd(list, "nonsense", "other.exe"));
    EXPECT_EQ(list,
              json::array({Rule("process", "Game.exe"), Rule("window", "My Title"), Rule("process", "other.exe")}));

    json notAList = json::object({{"a", 1}});
    EXPECT_TRUE(RuleListAdd(notAList, "class", "Edit"));
    EXPECT_EQ(notAList, json::array({Rule("class", "Edit")}));

    json untouched = json::object();
    EXPECT_FALSE(RuleListAdd(untouched, "class", ""));
    EXPECT_EQ(untouched, json::object());
}

TEST(RuleListContainsTest, ComparesKindAndValueWithoutCase) {
    const json list = json::array({Rule("Class", "\xC3\x84rger"), 7});
    EXPECT_TRUE(RuleListContains(list, "CLASS", "\xC3\xA4RGER"));
    EXPECT_FALSE(RuleListContains(list, "window", "\xC3\xA4rger"));
    EXPECT_FALSE(RuleListContains(json::object(), "class", "x"));
}

}  // namespace
}  // namespace quorv
