#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/core/reveal.h"
#include "lumo/core/utf8.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/caret_navigation.h"
#include "lumo/widgets/graphemes.h"
#include "lumo/widgets/text_widget.h"

namespace lumo {
namespace {

// A DirectWrite layout of the text (no cache).
TextLayout nativeLayout(const std::string& text, TextLayoutParams params = {}) {
    TextLayout layout;
    EXPECT_TRUE(buildNativeTextLayout(text, Font("default", 20), params, layout, {}));
    EXPECT_NE(layout.native, nullptr);
    return layout;
}

// Wine 8's DirectWrite stubs HitTestTextPosition and HitTestTextRange; the geometry is checked against the
// engine only where it hit-tests.
bool engineHitTests() {
    const TextLayout probe = nativeLayout("a");
    return textCaretRect(probe.native.get(), 0).has_value();
}

CaretPosition right(const TextLayout& layout, CaretPosition caret, bool byWord = false) {
    return moveCaretVisually(layout.native.get(), caret, true, byWord);
}

CaretPosition left(const TextLayout& layout, CaretPosition caret, bool byWord = false) {
    return moveCaretVisually(layout.native.get(), caret, false, byWord);
}

TEST(DirectWriteCaret, WithoutHitTestsNothingMovesAndNoRectangles) {
    if (engineHitTests())
        GTEST_SKIP() << "this DirectWrite hit-tests";
    const TextLayout layout = nativeLayout("hello world");
    EXPECT_EQ(right(layout, {3, false}), (CaretPosition{3, false}));
    EXPECT_EQ(left(layout, {3, true}, true), (CaretPosition{3, true}));
    EXPECT_TRUE(textSelectionRects(layout.native.get(), 0, 5).empty());
}

TEST(DirectWriteCaret, CaretAndRangeRectangles) {
    if (!engineHitTests())
        GTEST_SKIP() << "this DirectWrite does not hit-test";
    const TextLayout abc = nativeLayout("abc");
    const auto start = textCaretRect(abc.native.get(), 0);
    const auto end = textCaretRect(abc.native.get(), 3);
    ASSERT_TRUE(start && end);
    EXPECT_NEAR(start->right - start->left, 1.0f, 1e-4);
    EXPECT_GT(end->left, start->left + 10.0f);
    const auto trailing = textCaretRect(abc.native.get(), CaretPosition{3, true});
    ASSERT_TRUE(trailing);
    EXPECT_NEAR(trailing->left, end->left, 0.5f);

    const TextLayout lines = nativeLayout("first\nsecond");
    EXPECT_TRUE(textSelectionRects(lines.native.get(), 3, 3).empty());
    EXPECT_EQ(textSelectionRects(lines.native.get(), 1, 4).size(), 1u);
    const auto two = textSelectionRects(lines.native.get(), 8, 2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_GT(two[1].top, two[0].top);
}

TEST(DirectWriteCaret, ArrowAndWordMoves) {
    if (!engineHitTests())
        GTEST_SKIP() << "this DirectWrite does not hit-test";
    const TextLayout abc = nativeLayout("abc");
    EXPECT_EQ(right(abc, {3, false}), (CaretPosition{3, false}));
    EXPECT_EQ(right(nativeLayout("abc\n"), {3, false}), (CaretPosition{4, false}));

    const TextLayout words = nativeLayout("hello world");
    CaretPosition caret{0, false};
    for (size_t stop : {5u, 6u, 11u}) {
        caret = right(words, caret, true);
        EXPECT_EQ(caret.position, stop);
    }

    const TextLayout wrapped = nativeLayout("alpha beta gamma delta", {.maxWidth = 70});
    ASSERT_GE(wrapped.lines.size(), 2u);
    const size_t lineEnd = utf8Length(wrapped.lines[0].text) + 1;  // with its trailing space
    EXPECT_EQ(right(wrapped, {lineEnd, true}), (CaretPosition{lineEnd, false}));
    EXPECT_EQ(left(wrapped, {lineEnd, false}), (CaretPosition{lineEnd, true}));

    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const TextLayout rtl = nativeLayout(hebrew, {.direction = 1});
    EXPECT_LT(right(rtl, {4, false}).position, 4u);
}

TEST(DirectWriteCaret, TextWidgetRangeRectangles) {
    auto text = Text::create("first line\nsecond line", 20, ColorSpec::fromRole(kRolePrimary));
    text->setFrame({text->frame().left, text->frame().top, 400, 100});
    const auto snapshot = text->textLayoutSnapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(textRangeRects(*snapshot, 2, 15).size(), 2u);
    EXPECT_EQ(textRangeRects(*snapshot, 3, 3).size(), 1u);  // an empty range: the caret
}

// Wine ships no icu.dll: every code point is then its own grapheme. Where the system has ICU, combining
// marks stay with their base.
TEST(DirectWriteCaret, GraphemesUseTheSystemIcuOrTheFallback) {
    const bool icu = icuBreakApi().available();
    const std::vector<size_t> oneCluster{0, 2}, perCodePoint{0, 1, 2};
    EXPECT_EQ(graphemeBoundaries("e\xCC\x81"), icu ? oneCluster : perCodePoint);
    EXPECT_EQ(graphemeBoundaries("\xF0\x9F\x87\xBA\xF0\x9F\x87\xB8"), icu ? oneCluster : perCodePoint);
}

}  // namespace
}  // namespace lumo
