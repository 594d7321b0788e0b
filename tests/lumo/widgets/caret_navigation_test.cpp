#include "lumo/widgets/caret_navigation.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "grapheme_modes.h"
#include "lumo/core/utf8.h"

namespace lumo {
namespace {

TEST(CharacterClasses, FieldAndVisualRules) {
    const struct {
        char32_t c;
        int field, visual;
    } cases[] = {
        {'\t', 0, 0}, {'\n', 0, 0}, {'\r', 0, 0},   {' ', 0, 0},    {0x3000, 0, 0},  {0x0B, 2, 0},
        {0x0C, 2, 0}, {0xA0, 1, 0}, {0x2000, 1, 0}, {0x200A, 1, 0}, {0x2028, 1, 0},  {0x2029, 1, 0},
        {'a', 1, 1},  {'Z', 1, 1},  {'7', 1, 1},    {'_', 1, 1},    {'-', 2, 2},     {'.', 2, 2},
        {0x7F, 2, 2}, {0xE9, 1, 1}, {0x200B, 1, 1}, {0x5D0, 1, 1},  {0x1F600, 1, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(characterClass(c.c), c.field) << std::hex << static_cast<uint32_t>(c.c);
        EXPECT_EQ(visualWordClass(c.c), c.visual) << std::hex << static_cast<uint32_t>(c.c);
    }
}

TEST(CharacterClasses, ClassAtCodePointIndex) {
    const std::string text = "a-\xC3\xA9\xC2\xA0\t\xFF";  // a, hyphen, e acute, NBSP, tab, stray byte
    const int expected[] = {1, 2, 1, 1, 0, 1, 0, 0};
    for (size_t n = 0; n < std::size(expected); ++n)
        EXPECT_EQ(characterClassAt(text, n), expected[n]) << n;
    EXPECT_EQ(characterClassAt("", 0), 0);
}

// A monospace engine: every UTF-16 unit 10 wide, lines 20 high, set from the left edge, or from the right
// edge of a 200-wide box when right to left. `lineLengths` are the lines' UTF-16 lengths (line breaks
// included; a text ending in a line break has a last line of length 0).
class MonospaceHitTester final : public TextHitTester {
public:
    MonospaceHitTester(std::vector<std::uint32_t> lineLengths, bool rightToLeft = false)
        : lengths_(std::move(lineLengths)), rtl_(rightToLeft) {}

    std::optional<Rect> edge(std::uint32_t index, bool trailing) const override {
        if (broken)
            return std::nullopt;
        std::uint32_t start = 0;
        size_t line = 0;
        while (line + 1 < lengths_.size() && index >= start + lengths_[line])
            start += lengths_[line++];
        const float j = static_cast<float>(index - start + (trailing ? 1 : 0));
        const float x = rtl_ ? 200 - 10 * j : 10 * j;
        const float y = 20.0f * static_cast<float>(line);
        return Rect{x, y, x + 1, y + 20};
    }

    std::vector<Rect> rangeRects(std::uint32_t a, std::uint32_t length) const override {
        std::vector<Rect> rects;
        std::uint32_t start = 0;
        for (size_t line = 0; line < lengths_.size(); start += lengths_[line++]) {
            const std::uint32_t from = std::max(a, start), to = std::min(a + length, start + lengths_[line]);
            if (from < to)
                rects.push_back(Rect{10.0f * (from - start), 20.0f * line, 10.0f * (to - start), 20.0f * line + 20});
        }
        return rects;
    }

    std::vector<std::uint32_t> lineEnds() const override {
        std::vector<std::uint32_t> ends;
        std::uint32_t end = 0;
        for (std::uint32_t length : lengths_)
            ends.push_back(end += length);
        return ends;
    }

    bool broken = false;

private:
    std::vector<std::uint32_t> lengths_;
    bool rtl_;
};

CaretPosition step(const MonospaceHitTester& engine, const std::string& text, CaretPosition caret, bool moveRight,
                   bool byWord = false, bool rtl = false, GraphemeRules rules = GraphemeRules::System) {
    return moveCaretVisually(engine, text, rtl, caret, moveRight, byWord, rules);
}

TEST(CaretMoves, ByGraphemeAndAtTheEnds) {
    const MonospaceHitTester abc({3});
    EXPECT_EQ(step(abc, "abc", {0, false}, true), (CaretPosition{1, true}));
    EXPECT_EQ(step(abc, "abc", {3, false}, true), (CaretPosition{3, false}));  // end of the last line: stays
    EXPECT_EQ(step(abc, "abc", {0, false}, false), (CaretPosition{0, false}));
    EXPECT_EQ(step(abc, "abc", {2, false}, false), (CaretPosition{1, false}));

    const MonospaceHitTester withBreak({4, 0});
    EXPECT_EQ(step(withBreak, "abc\n", {3, false}, true), (CaretPosition{4, false}));  // onto the empty line
    EXPECT_EQ(step(withBreak, "abc\n", {4, false}, false), (CaretPosition{3, true}));  // before the break
    EXPECT_EQ(textCaretRect(withBreak, "abc\n", CaretPosition{4, true})->top, 0.0f);
}

TEST(CaretMoves, WordStepsCrossOneRun) {
    const std::string text = "hello world";
    const MonospaceHitTester engine({11});
    CaretPosition caret{0, false};
    for (size_t stop : {5u, 6u, 11u}) {
        caret = step(engine, text, caret, true, true);
        EXPECT_EQ(caret.position, stop);
    }
    EXPECT_EQ(step(engine, text, caret, true, true), caret);
    EXPECT_EQ(step(engine, text, caret, false, true).position, 6u);
    EXPECT_EQ(step(engine, text, {6, false}, false, true).position, 5u);
    EXPECT_EQ(step(engine, text, {5, true}, false, true).position, 0u);
}

TEST(CaretMoves, SoftWrapTogglesTheAffinity) {
    const std::string text = "alpha beta";
    const MonospaceHitTester engine({6, 4});  // "alpha " wraps before "beta"
    const auto lineEnd = textCaretRect(engine, text, CaretPosition{6, true});
    const auto lineStart = textCaretRect(engine, text, CaretPosition{6, false});
    ASSERT_TRUE(lineEnd && lineStart);
    EXPECT_LT(lineEnd->top, lineStart->top);
    EXPECT_EQ(step(engine, text, {6, true}, true), (CaretPosition{6, false}));
    EXPECT_EQ(step(engine, text, {6, false}, false), (CaretPosition{6, true}));
    EXPECT_EQ(step(engine, text, {5, true}, true), (CaretPosition{6, true}));
}

TEST(CaretMoves, RightToLeftParagraph) {
    const std::string hebrew = "\xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D \xD7\xA2\xD7\x95\xD7\x9C\xD7\x9D";
    const MonospaceHitTester engine({9}, true);
    EXPECT_EQ(step(engine, hebrew, {4, false}, true, false, true), (CaretPosition{3, false}));
    EXPECT_EQ(step(engine, hebrew, {4, false}, false, false, true), (CaretPosition{5, true}));
    EXPECT_EQ(step(engine, hebrew, {0, false}, true, false, true), (CaretPosition{0, false}));

    // From the start of the second line, Right goes to the end of the first.
    const MonospaceHitTester wrapped({5, 4}, true);
    EXPECT_EQ(step(wrapped, hebrew, {5, false}, true, false, true), (CaretPosition{5, true}));
}

class CaretClusters : public test::GraphemeModes {};

TEST_P(CaretClusters, MovesNeverSplitAGrapheme) {
    const std::string text = "e\xCC\x81x";  // e + combining acute, x
    const MonospaceHitTester engine({3});
    const CaretPosition moved = step(engine, text, {0, false}, true, false, false, rules());
    EXPECT_EQ(moved, (CaretPosition{withIcu() ? 2u : 1u, true}));
}

INSTANTIATE_TEST_SUITE_P(IcuAndFallback, CaretClusters, ::testing::Bool(), test::graphemeModeName);

TEST(CaretGeometry, RectanglesAndFailures) {
    MonospaceHitTester engine({6, 6});
    const std::string text = "first\nlines";
    EXPECT_TRUE(textSelectionRects(engine, text, 3, 3).empty());
    EXPECT_EQ(textSelectionRects(engine, text, 1, 4).size(), 1u);
    EXPECT_EQ(textSelectionRects(engine, text, 8, 2).size(), 2u);  // either order, one per line
    const std::string emoji = "a\xF0\x9F\x98\x80";
    const MonospaceHitTester wide({3});
    const auto rects = textSelectionRects(wide, emoji, 1, 2);  // one code point, two UTF-16 units
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].right - rects[0].left, 20.0f);

    engine.broken = true;
    EXPECT_FALSE(textCaretRect(engine, text, CaretPosition{1, false}));
    EXPECT_EQ(step(engine, text, {1, false}, true), (CaretPosition{1, false}));
    EXPECT_FALSE(textCaretRect(nullptr, 0));
    EXPECT_TRUE(textSelectionRects(nullptr, 0, 3).empty());
    EXPECT_EQ(moveCaretVisually(nullptr, CaretPosition{2, true}, true, false), (CaretPosition{2, true}));
}

}  // namespace
}  // namespace lumo
