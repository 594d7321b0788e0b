#include "lumo/platform/text_range_units.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

using Offsets = std::vector<std::uint32_t>;

TEST(TextRangeUnits, RangesStayInPlaceAcrossEdits) {
    struct Case {
        std::u16string before, after;
        TextSpan span, expected;
    };
    const Case cases[] = {
        {u"ab", u"aXb", {1, 1}, {1, 2}},          // an insertion at the range is covered
        {u"ab", u"b", {1, 1}, {0, 0}},            // the text before it went
        {u"hello world", u"hi", {0, 5}, {0, 2}},  // the end was inside the change
        {u"hello world", u"hello brave world", {6, 11}, {6, 17}},
        {u"abc", u"abc", {3, 1}, {3, 3}},                    // unchanged text: only clamped
        {u"abcdef", u"ab", {4, 6}, {2, 2}},                  // past the new end
        {u"a\U0001F600b", u"a\U0001F601b", {1, 3}, {1, 3}},  // the change starts inside a surrogate pair
    };
    for (const Case& c : cases) {
        EXPECT_EQ(synchronizeTextSpan(c.before, c.after, c.span), c.expected)
            << c.span.start << "," << c.span.end << " -> " << c.expected.start << "," << c.expected.end;
    }
}

TEST(TextRangeUnits, UnitBoundaries) {
    EXPECT_EQ(wordBoundaries(u"foo_bar baz!"), (Offsets{0, 7, 8, 11, 12}));
    EXPECT_EQ(wordBoundaries(u"h\u00E9 \U0001F600!"), (Offsets{0, 2, 3, 5, 6}));  // beyond ASCII is a word
    EXPECT_EQ(paragraphBoundaries(u"a\r\nb\rc"), (Offsets{0, 3, 5, 6}));
    EXPECT_EQ(paragraphBoundaries(u"a\n\r"), (Offsets{0, 2, 3}));
    EXPECT_EQ(paragraphBoundaries(u""), (Offsets{0}));
    // Graphemes in code points: "e" + combining acute is one; the emoji is one code point of two units.
    EXPECT_EQ(characterBoundaries(u"e\u0301\U0001F600x", {0, 2, 3, 4}), (Offsets{0, 2, 4, 5}));
    EXPECT_EQ(boundaryList({9, 3, 3, 1}, 5), (Offsets{0, 1, 3, 5}));
}

TEST(TextRangeUnits, ExpandToTheEnclosingUnit) {
    const Offsets chars{0, 1, 2};
    EXPECT_EQ(expandToEnclosingUnit(chars, {2, 2}), (TextSpan{1, 2}));  // at the end: the last grapheme
    EXPECT_EQ(expandToEnclosingUnit(chars, {0, 2}), (TextSpan{0, 1}));
    EXPECT_EQ(expandToEnclosingUnit(Offsets{0}, {0, 0}), (TextSpan{0, 0}));  // empty text
    EXPECT_EQ(expandToEnclosingUnit(wordBoundaries(u"foo bar"), {5, 5}), (TextSpan{4, 7}));
}

TEST(TextRangeUnits, MovesSnapFirstAndStopAtTheEnds) {
    const Offsets words = wordBoundaries(u"foo bar baz");  // 0 3 4 7 8 11
    TextSpan wide{1, 9};
    EXPECT_EQ(moveByUnit(words, wide, 1), 1);
    EXPECT_EQ(wide, (TextSpan{3, 4}));
    TextSpan far{1, 9};
    EXPECT_EQ(moveByUnit(words, far, 10), 4);
    EXPECT_EQ(far, (TextSpan{8, 11}));
    TextSpan back{9, 10};
    EXPECT_EQ(moveByUnit(words, back, -10), -4);
    EXPECT_EQ(back, (TextSpan{0, 3}));
    TextSpan caret{5, 5};
    EXPECT_EQ(moveByUnit(words, caret, 2), 2);
    EXPECT_EQ(caret, (TextSpan{8, 8}));
    TextSpan none{5, 5};
    EXPECT_EQ(moveByUnit(words, none, 0), 0);
    EXPECT_EQ(none, (TextSpan{5, 5}));

    TextSpan span{4, 7};
    EXPECT_EQ(moveEndpointByUnit(words, span, true, 2), 2);  // the start drags the end along
    EXPECT_EQ(span, (TextSpan{8, 8}));
    EXPECT_EQ(moveEndpointByUnit(words, span, false, -5), -4);  // stops at 0
    EXPECT_EQ(span, (TextSpan{0, 0}));
    TextSpan mid{5, 6};
    EXPECT_EQ(moveEndpointByUnit(words, mid, true, -1), -1);  // from inside a unit to its start
    EXPECT_EQ(mid, (TextSpan{4, 6}));
}

TEST(TextRangeUnits, EndpointsAndText) {
    EXPECT_EQ(compareEndpoints({2, 9}, false, {4, 6}, true), 5);
    EXPECT_EQ(compareEndpoints({2, 9}, true, {4, 6}, false), -4);
    TextSpan s{2, 5};
    moveEndpointTo(s, false, 1);
    EXPECT_EQ(s, (TextSpan{1, 1}));

    const std::u16string pair = u"a\U0001F600b";       // a, high, low, b
    EXPECT_EQ(rangeTextLength(pair, {0, 2}, -1), 1u);  // ends inside the pair: without the high surrogate
    EXPECT_EQ(rangeTextLength(pair, {0, 3}, -1), 3u);
    EXPECT_EQ(rangeTextLength(pair, {0, 4}, 2), 1u);
    EXPECT_EQ(rangeTextLength(pair, {0, 4}, 10), 4u);
    EXPECT_EQ(rangeTextLength(pair, {1, 4}, 0), 0u);
}

}  // namespace
}  // namespace lumo
