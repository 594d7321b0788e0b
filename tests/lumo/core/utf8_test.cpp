#include "lumo/core/utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf_conversion.h"
#include "lumo/core/reveal.h"

namespace lumo {
namespace {

TEST(Utf8, DecodeNextFollowsTheLenientRule) {
    struct Case {
        std::string text;
        std::vector<char32_t> codePoints;
    };
    const Case cases[] = {
        {"", {}},
        {"a\xC3\xA9", {'a', 0xE9}},
        {"\xE2\x82\xAC", {0x20AC}},
        {"\xF0\x9F\x98\x80", {0x1F600}},
        {"\x80z", {0x80, 'z'}},      // stray continuation byte: its own value
        {"\xE4\xB8", {0xE4, 0xB8}},  // cut-off sequence: one code point per byte
        {"\xC3(", {0xE8}},           // following bytes are taken as they are: (0x03 << 6) | ('(' & 0x3F)
        {"\xFF", {0xFF}},
    };
    for (const Case& c : cases) {
        std::vector<char32_t> got;
        size_t position = 0;
        while (position < c.text.size())
            got.push_back(utf8DecodeNext(c.text, position));
        EXPECT_EQ(got, c.codePoints) << c.text;
        EXPECT_EQ(utf8DecodeNext(c.text, position), 0u);  // at the end: 0, no move
        EXPECT_EQ(position, c.text.size());
        EXPECT_EQ(utf8Length(c.text), c.codePoints.size()) << c.text;
    }
}

TEST(Utf8, OffsetsOfCodePoints) {
    const std::string text =
        "a\xF0\x9F\x98\x80"
        "b\xE4\xB8";  // a, emoji, b, two stray bytes
    const struct {
        size_t n, byte, utf16;
    } cases[] = {{0, 0, 0}, {1, 1, 1}, {2, 5, 3}, {3, 6, 4}, {4, 7, 5}, {5, 8, 6}, {9, 8, 6}};
    for (const auto& c : cases) {
        EXPECT_EQ(utf8ByteOffset(text, c.n), c.byte) << c.n;
        EXPECT_EQ(utf16IndexFromCodePoint(text, c.n), c.utf16) << c.n;
    }
    EXPECT_EQ(utf8Length("\x80\x80z"), 3u);
}

TEST(Utf8, AppendEncodesEveryLength) {
    for (char32_t c : {U'a', U'\u00E9', U'\u20AC', U'\U0001F600'}) {
        std::string s;
        base::AppendUtf8(s, c);
        size_t position = 0;
        EXPECT_EQ(utf8DecodeNext(s, position), c);
        EXPECT_EQ(position, s.size());
    }
}

TEST(TextRangeArgument, AcceptsOnlyTwoBoundedDigitRuns) {
    const struct {
        const char* argument;
        bool ok;
    } cases[] = {
        {"3:7", true},   {"7:3", true},    {"0:10", true},  {"10:10", true}, {"3:", false},
        {":7", false},   {"1:2:3", false}, {"+1:2", false}, {"1 :2", false}, {"1: 2", false},
        {"11:2", false}, {"2:11", false},  {"", false},     {"37", false},   {"99999999999999999999:1", false}};
    for (const auto& c : cases) {
        uint64_t start = 99, end = 99;
        EXPECT_EQ(parseTextRange(c.argument, 10, start, end), c.ok) << c.argument;
        if (!c.ok) {
            EXPECT_EQ(start, 99u) << c.argument;
        }
    }
    uint64_t start = 0, end = 0;
    ASSERT_TRUE(parseTextRange("7:3", 10, start, end));
    EXPECT_EQ(start, 7u);
    EXPECT_EQ(end, 3u);
}

}  // namespace
}  // namespace lumo
