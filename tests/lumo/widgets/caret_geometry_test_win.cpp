#include <gtest/gtest.h>

#include <string>

#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_widget.h"

namespace lumo {
namespace {

// A DirectWrite layout of the text (no cache), kept alive by the returned layout.
TextLayout nativeLayout(const std::string& text, TextLayoutParams params = {}) {
    TextLayout layout;
    EXPECT_TRUE(buildNativeTextLayout(text, Font("default", 20), params, layout, {}));
    EXPECT_NE(layout.native, nullptr);
    return layout;
}

CaretPosition right(const TextLayout& layout, CaretPosition caret, bool byWord = false) {
    return moveCaretVisually(layout.native.get(), caret, true, byWord);
}

CaretPosition left(const TextLayout& layout, CaretPosition caret, bool byWord = false) {
    return moveCaretVisually(layout.native.get(), caret, false, byWord);
}

TEST(CaretGeometry, CaretRectanglesFollowTheText) {
    const TextLayout layout = nativeLayout("abc");
    const auto start = textCaretRect(layout.native.get(), 0);
    const auto end = textCaretRect(layout.native.get(), 3);
    ASSERT_TRUE(start && end);
    EXPECT_NEAR(start->right - start->left, 1.0f, 1e-4);
    EXPECT_GT(start->bottom - start->top, 10.0f);
    EXPECT_GT(end->left, start->left + 10.0f);
    // The trailing edge of the last grapheme is where the leading edge of the end is.
    const auto trailing = textCaretRect(layout.native.get(), CaretPosition{3, true});
    ASSERT_TRUE(trailing);
    EXPECT_NEAR(trailing->left, end->left, 0.5f);
    EXPECT_FALSE(textCaretRect(nullptr, 0));
}

TEST(CaretGeometry, SelectionRectanglesPerLine) {
    const TextLayout layout = nativeLayout("first\nsecond");
    EXPECT_TRUE(textSelectionRects(layout.native.get(), 3, 3).empty());
    EXPECT_TRUE(textSelectionRects(nullptr, 0, 3).empty());
    const auto one = textSelectionRects(layout.native.get(), 1, 4);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_GT(one[0].right, one[0].left);
    const auto two = textSelectionRects(layout.native.get(), 8, 2);  // either order
    ASSERT_EQ(two.size(), 2u);
    EXPECT_GT(two[1].top, two[0].top);
}

TEST(CaretGeometry, ArrowsByGraphemeAndAtTheEnds) {
    const TextLayout abc = nativeLayout("abc");
    EXPECT_EQ(right(abc, {0, false}), (CaretPosition{1, true}));
    EXPECT_EQ(right(abc, {3, false}), (CaretPosition{3, false}));  // end of the last line: stays
    EXPECT_EQ(left(abc, {0, false}), (CaretPosition{0, false}));
    EXPECT_EQ(left(abc, {2, false}).position, 1u);

    const TextLayout withBreak = nativeLayout("abc\n");
    EXPECT_EQ(right(withBreak, {3, false}), (CaretPosition{4, false}));  // onto the empty last line
    EXPECT_EQ(left(withBreak, {4, false}).position, 3u);
}

TEST(CaretGeometry, WordMovesStopAtRunEnds) {
    const TextLayout layout = nativeLayout("hello world");
    CaretPosition caret{0, false};
    const size_t stops[] = {5, 6, 11};
    for (size_t stop : stops) {
        caret = right(layout, caret, true);
        EXPECT_EQ(caret.position, stop);
    }
    EXPECT_EQ(left(layout, caret, true).position, 6u);
}

TEST(CaretGeometry, SoftWrapTogglesTheAffinity) {
    const std::string text = "alpha beta gamma delta";
    const TextLayout layout = nativeLayout(text, {.maxWidth = 70});
    ASSERT_GE(layout.lines.size(), 2u);
    // The end of the first line, in code points, counted with its trailing space.
    const size_t firstEnd = utf8Length(layout.lines[0].text) + 1;
    const CaretPosition atLineEnd{firstEnd, true};
    const auto endRect = textCaretRect(layout.native.get(), atLineEnd);
    const auto startRect = textCaretRect(layout.native.get(), CaretPosition{firstEnd, false});
    ASSERT_TRUE(endRect && startRect);
    EXPECT_LT(endRect->top, startRect->top);  // same position, two lines
    EXPECT_EQ(right(layout, atLineEnd), (CaretPosition{firstEnd, false}));
    EXPECT_EQ(left(layout, CaretPosition{firstEnd, false}), atLineEnd);
}

TEST(CaretGeometry, RightToLeftParagraphMovesRightToEarlierPositions) {
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";  // two words
    const TextLayout layout = nativeLayout(hebrew, {.direction = 1});
    const CaretPosition moved = right(layout, {4, false});
    EXPECT_LT(moved.position, 4u);
    EXPECT_GT(left(layout, {4, false}).position, 4u);
}

TEST(CaretGeometry, TextWidgetRangesComeFromTheLayout) {
    auto text = Text::create("first line\nsecond line", 20, ColorSpec::fromRole(0));
    text->width = 400;
    text->height = 100;
    const auto snapshot = text->textLayoutSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(textRangeRects(*snapshot, 2, 15).size(), 2u);
    EXPECT_EQ(textRangeRects(*snapshot, 3, 3).size(), 1u);  // an empty range: the caret
}

// Wine ships no icu.dll: every code point is then its own grapheme. Where the system has ICU, combining
// marks stay with their base.
TEST(CaretGeometry, GraphemesUseTheSystemIcuOrTheFallback) {
    const std::string accented = "e\xCC\x81";
    const std::vector<size_t> expected =
        icuBreakApi().available() ? std::vector<size_t>{0, 2} : std::vector<size_t>{0, 1, 2};
    EXPECT_EQ(graphemeBoundaries(accented), expected);
    if (!icuBreakApi().module) {
        EXPECT_EQ(graphemeBoundaries("\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8"), (std::vector<size_t>{0, 1, 2}));
    }
}

}  // namespace
}  // namespace lumo
