#include "settings/framework/lua_completions.h"

#include <gtest/gtest.h>

#include "actions/runtime/action_prelude.h"

namespace quorv::settings {
namespace {

using Words = std::vector<std::string>;

Words AtEnd(const std::string& text) {
    return LuaCompletions(text, text.size());
}

TEST(LuaCompletions, Prefixes) {
    EXPECT_EQ(AtEnd("local t = ta"), (Words{"table.concat", "table.insert", "table.remove", "table.sort"}));
    const Words keyboard = AtEnd("quorv.keyboard.");
    EXPECT_NE(std::find(keyboard.begin(), keyboard.end(), "quorv.keyboard.send"), keyboard.end());
    EXPECT_NE(std::find(keyboard.begin(), keyboard.end(), "quorv.keyboard.is_down"), keyboard.end());
    for (const auto& word : keyboard)
        EXPECT_TRUE(word.starts_with("quorv.keyboard.")) << word;
    EXPECT_EQ(AtEnd("if x then"), Words{});
    EXPECT_EQ(AtEnd("x = "), Words{});
    EXPECT_EQ(AtEnd(""), Words{});
}

TEST(LuaCompletions, NoneInCommentsStringsOrBeforeAName) {
    EXPECT_EQ(AtEnd("-- ta"), Words{});
    EXPECT_EQ(AtEnd("x = 'ta"), Words{});
    EXPECT_EQ(AtEnd("x = 'ta'"), Words{});  // right after the closing quote
    EXPECT_EQ(AtEnd("x = [[ta"), Words{});
    const std::string text = "tab x";
    EXPECT_EQ(LuaCompletions(text, 2), Words{});  // in front of "b"
    EXPECT_FALSE(LuaCompletions(text, 3).empty());
    EXPECT_EQ(LuaCompletions("ta_", 2), Words{});
    EXPECT_EQ(LuaCompletions("ta1", 2), Words{});
    // After the comment's line the caret is free again.
    EXPECT_FALSE(AtEnd("-- note\nta").empty());
}

TEST(LuaCompletions, CaretCountsCodePoints) {
    const std::string text = "s = '\xC3\xA9\xE2\x82\xAC' ta";  // é and € before the prefix
    EXPECT_EQ(LuaCompletions(text, 11).size(), 4u);
    EXPECT_TRUE(LuaCompletions(text, 7).empty());  // inside the string
}

TEST(LuaCompletionWords, KeywordsApiNamesAndFixedNamesOnce) {
    const auto api = PreludeApiNames(ActionPrelude());
    const auto& words = LuaCompletionWords();
    EXPECT_EQ(api.size(), 53u);
    EXPECT_EQ(words.size(), 22u + api.size() + 33u);
    for (const auto& name : api) {
        EXPECT_TRUE(name.starts_with("quorv.")) << name;
        EXPECT_EQ(words.count(name), 1u) << name;
    }
    for (const char* word : {"and", "while", "quorv.shell.open", "quorv.sleep", "context", "utf8.len"})
        EXPECT_EQ(words.count(word), 1u) << word;
}

TEST(PreludeApiNames, ScanRules) {
    EXPECT_EQ(PreludeApiNames("function quorv.a.b(x) end function quorv.c() end"), (Words{"quorv.a.b", "quorv.c"}));
    EXPECT_EQ(PreludeApiNames("local function quorv.x("), Words{"quorv.x"});
    EXPECT_EQ(PreludeApiNames("function quorv.tail"), Words{"quorv.tail"});  // no "(": to the end
    EXPECT_EQ(PreludeApiNames("function quorv."), Words{"quorv."});
    EXPECT_EQ(PreludeApiNames("function quorv"), Words{});
    EXPECT_EQ(PreludeApiNames(""), Words{});
}

}  // namespace
}  // namespace quorv::settings
