#include "settings/framework/lua_tokenizer.h"

#include <gtest/gtest.h>

#include "lumo/platform/fonts.h"
#include "settings/framework/lua_highlight.h"

namespace quorv::settings {
namespace {

using K = LuaTokenKind;

struct Piece {
    std::string text;
    K kind;
    friend bool operator==(const Piece&, const Piece&) = default;
};

std::ostream& operator<<(std::ostream& out, const Piece& p) {
    return out << "{" << p.text << ", " << static_cast<int>(p.kind) << "}";
}

std::vector<Piece> Pieces(std::string_view text) {
    std::vector<Piece> out;
    std::size_t expectedStart = 0;
    for (const auto& t : TokenizeLua(text)) {
        EXPECT_EQ(t.start, expectedStart) << "tokens leave no gaps";
        EXPECT_LT(t.start, t.end);
        expectedStart = t.end;
        out.push_back({std::string(text.substr(t.start, t.end - t.start)), t.kind});
    }
    EXPECT_EQ(expectedStart, text.size()) << "tokens cover the text";
    return out;
}

TEST(TokenizeLua, AssignmentWithComment) {
    const std::vector<Piece> expected = {{"local", K::Keyword}, {" ", K::Plain}, {"x", K::Plain},
                                         {" ", K::Plain},       {"=", K::Plain}, {" ", K::Plain},
                                         {"10", K::Number},     {" ", K::Plain}, {"-- note", K::Comment}};
    EXPECT_EQ(Pieces("local x = 10 -- note"), expected);
}

TEST(TokenizeLua, TokenTable) {
    struct Case {
        const char* text;
        std::vector<Piece> pieces;
    };
    const Case cases[] = {
        {"--[[a\nb]]x", {{"--[[a\nb]]", K::Comment}, {"x", K::Plain}}},
        {"--[==[open\nstill", {{"--[==[open\nstill", K::Comment}}},
        {"--[=x\ny", {{"--[=x", K::Comment}, {"\n", K::Plain}, {"y", K::Plain}}},
        {"-x", {{"-", K::Plain}, {"x", K::Plain}}},
        {R"('a\'b')", {{R"('a\'b')", K::String}}},
        {"\"ab\ncd", {{"\"ab\n", K::String}, {"cd", K::Plain}}},
        {"'open", {{"'open", K::String}}},
        {"'\\", {{"'\\", K::String}}},
        {"[[x]]y", {{"[[x]]", K::String}, {"y", K::Plain}}},
        {"[=[a]]b]=]", {{"[=[a]]b]=]", K::String}}},
        {"t[1]", {{"t", K::Plain}, {"[", K::Plain}, {"1", K::Number}, {"]", K::Plain}}},
        {"0x1F 3.14 1e10",
         {{"0x1F", K::Number}, {" ", K::Plain}, {"3.14", K::Number}, {" ", K::Plain}, {"1e10", K::Number}}},
        {"1e-5", {{"1e", K::Number}, {"-", K::Plain}, {"5", K::Number}}},
        {"1..2", {{"1", K::Number}, {".", K::Plain}, {".", K::Plain}, {"2", K::Number}}},
        {"quorv.keyboard.send('Ctrl+C')",
         {{"quorv", K::Special},
          {".", K::Plain},
          {"keyboard", K::Plain},
          {".", K::Plain},
          {"send", K::Plain},
          {"(", K::Plain},
          {"'Ctrl+C'", K::String},
          {")", K::Plain}}},
        {"context.x", {{"context", K::Special}, {".", K::Plain}, {"x", K::Plain}}},
        {"_v2 then", {{"_v2", K::Plain}, {" ", K::Plain}, {"then", K::Keyword}}},
        {"caf\xC3\xA9=1", {{"caf\xC3\xA9", K::Plain}, {"=", K::Plain}, {"1", K::Number}}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pieces(c.text), c.pieces) << c.text;
}

TEST(ScanLuaLongBracket, Positions) {
    EXPECT_EQ(ScanLuaLongBracket("[[ab]]", 0), 6u);
    EXPECT_EQ(ScanLuaLongBracket("x[==[a]==]y", 1), 10u);
    EXPECT_EQ(ScanLuaLongBracket("[==[a]=]", 0), 8u);  // unclosed: to the end
    EXPECT_EQ(ScanLuaLongBracket("[=a", 0), 0u);
    EXPECT_EQ(ScanLuaLongBracket("[==", 0), 0u);
    EXPECT_EQ(ScanLuaLongBracket("a", 0), 0u);
    EXPECT_EQ(ScanLuaLongBracket("[[", 5), 5u);
}

TEST(LuaHighlight, RangesCountCodePoints) {
    const lumo::Font font("Consolas", 14);
    const auto ranges = LuaHighlightRanges("x = '\xC3\xA9' -- \xC3\xA9", font, false);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[0].start, 4u);
    EXPECT_EQ(ranges[0].length, 3u);  // 'é'
    EXPECT_EQ(ranges[1].start, 8u);
    EXPECT_EQ(ranges[1].length, 4u);  // "-- é": 5 bytes, 4 code points
    EXPECT_TRUE(ranges[1].hasColor);
    EXPECT_FALSE(ranges[1].underline);
    EXPECT_EQ(ranges[1].font.family(), "Consolas");
    const auto c = *LuaTokenColor(K::Comment, false);
    EXPECT_EQ(ranges[1].color, (std::array<float, 4>{c.r, c.g, c.b, 1.0f}));
}

TEST(LuaHighlight, ColourTables) {
    struct Row {
        K kind;
        int light;
        int dark;
    };
    const Row rows[] = {{K::Comment, 0x467d41, 0x74a070},
                        {K::String, 0x994315, 0xce9178},
                        {K::Number, 0x0f735f, 0xb5cea8},
                        {K::Keyword, 0x872da0, 0xc586c0},
                        {K::Special, 0x007087, 0x4ec9b0}};
    for (const auto& row : rows) {
        EXPECT_EQ(LuaTokenColor(row.kind, false), lumo::Color::fromRgb(row.light));
        EXPECT_EQ(LuaTokenColor(row.kind, true), lumo::Color::fromRgb(row.dark));
    }
    EXPECT_FALSE(LuaTokenColor(K::Plain, true).has_value());

    const auto highlight = MakeLuaHighlighter(true);
    const auto ranges = highlight("quorv.x()", lumo::Font());
    ASSERT_EQ(ranges.size(), 1u);
    EXPECT_EQ(ranges[0].length, 5u);
    const auto special = lumo::Color::fromRgb(0x4ec9b0);
    EXPECT_EQ(ranges[0].color, (std::array<float, 4>{special.r, special.g, special.b, 1.0f}));
}

TEST(LuaHighlight, MalformedBytesKeepRangesInStep) {
    // A cut sequence at a comment's end swallows the line feed; the next range still starts at the
    // code point where the editor counts it.
    const std::string text = "-- \xC3\n'a'";
    const auto ranges = LuaHighlightRanges(text, lumo::Font(), false);
    ASSERT_EQ(ranges.size(), 2u);
    EXPECT_EQ(ranges[1].start + ranges[1].length, lumo::utf8Length(text));
}

}  // namespace
}  // namespace quorv::settings
