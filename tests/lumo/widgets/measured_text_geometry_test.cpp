#include "lumo/widgets/measured_text_geometry.h"

#include <gtest/gtest.h>

namespace lumo {
namespace {

// Ten units per code point; lines 10 high, stacked from y = 0.
const MeasureWidth kTenEach = [](std::string_view s) {
    size_t n = 0;
    for (unsigned char c : s)
        n += (c & 0xC0) != 0x80;
    return 10.0f * static_cast<float>(n);
};

TextLayout linesOf(std::initializer_list<const char*> texts) {
    TextLayout layout;
    float y = 0.0f;
    for (const char* t : texts) {
        layout.lines.push_back(TextLayoutLine{t, 0.0f, 0.0f, y});
        y += 10.0f;
    }
    layout.height = y;
    layout.lineHeight = 10.0f;
    return layout;
}

TEST(MeasuredTextGeometry, LinesSkipTheirBreaksAndKnowTheirWraps) {
    struct Case {
        const char* text;
        TextLayout layout;
        std::vector<size_t> starts;
        std::vector<bool> soft;
    };
    const Case cases[] = {
        {"ab\r\ncd", linesOf({"ab", "cd"}), {0, 4}, {false, false}},
        {"ab\rc\nd", linesOf({"ab", "c", "d"}), {0, 3, 5}, {false, false, false}},
        {"abcdef", linesOf({"abc", "def"}), {0, 3}, {true, false}},
        {"a\xC3\xA9\n", linesOf({"a\xC3\xA9", ""}), {0, 3}, {false, false}},
    };
    for (const Case& c : cases) {
        const std::vector<MeasuredLine> lines = measuredLines(c.text, c.layout);
        ASSERT_EQ(lines.size(), c.starts.size()) << c.text;
        for (size_t i = 0; i < lines.size(); ++i) {
            EXPECT_EQ(lines[i].start, c.starts[i]) << c.text << " line " << i;
            EXPECT_EQ(lines[i].softEnd, c.soft[i]) << c.text << " line " << i;
        }
    }
}

TEST(MeasuredTextGeometry, CaretsSitOnTheirLinesAndTrailingKeepsTheWrappedEnd) {
    const TextLayout hard = linesOf({"ab", "cd"});
    EXPECT_EQ(measuredCaretRect("ab\r\ncd", hard, kTenEach, 5, false), (Rect{10, 10, 11, 20}));
    EXPECT_EQ(measuredCaretRect("ab\r\ncd", hard, kTenEach, 2, false), (Rect{20, 0, 21, 10}));
    EXPECT_EQ(measuredCaretRect("ab\r\ncd", hard, kTenEach, 3, false), (Rect{20, 0, 21, 10}));  // inside CR LF

    const TextLayout wrapped = linesOf({"abc", "def"});
    EXPECT_EQ(measuredCaretRect("abcdef", wrapped, kTenEach, 3, false), (Rect{0, 10, 1, 20}));
    EXPECT_EQ(measuredCaretRect("abcdef", wrapped, kTenEach, 3, true), (Rect{30, 0, 31, 10}));
    EXPECT_EQ(measuredCaretRect("abcdef", wrapped, kTenEach, 6, true), (Rect{30, 10, 31, 20}));
    EXPECT_FALSE(measuredCaretRect("", TextLayout{}, kTenEach, 0, false));
}

TEST(MeasuredTextGeometry, RangesCoverEachLineTheyTouch) {
    const TextLayout hard = linesOf({"ab", "cd"});
    const std::vector<Rect> rects = measuredRangeRects("ab\ncd", hard, kTenEach, 4, 1);
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0], (Rect{10, 0, 20, 10}));
    EXPECT_EQ(rects[1], (Rect{0, 10, 10, 20}));
    EXPECT_TRUE(measuredRangeRects("ab\ncd", hard, kTenEach, 2, 2).empty());
}

TEST(MeasuredTextGeometry, PointsFindTheNearestPositionOnTheirLine) {
    struct Case {
        const char* text;
        TextLayout layout;
        float x, y;
        size_t position;
        bool trailing;
    };
    const Case cases[] = {
        {"abcdef", linesOf({"abc", "def"}), 35, 5, 3, true},     // past a wrapped line's end
        {"abcdef", linesOf({"abc", "def"}), 35, 15, 6, false},   // past the last line's end
        {"abcdef", linesOf({"abc", "def"}), 14, 15, 4, false},   // nearer the left edge of "e"
        {"abcdef", linesOf({"abc", "def"}), 16, 15, 5, false},   // nearer its right edge
        {"abcdef", linesOf({"abc", "def"}), -5, -20, 0, false},  // above and left of everything
        {"abcdef", linesOf({"abc", "def"}), 12, 90, 4, false},   // below: the last line
        {"ab\ncd", linesOf({"ab", "cd"}), 50, 5, 2, false},      // past a hard break: no trailing edge
    };
    for (const Case& c : cases) {
        const MeasuredHit hit = measuredPositionAtPoint(c.text, c.layout, kTenEach, c.x, c.y);
        EXPECT_EQ(hit.position, c.position) << c.text << " at " << c.x << "," << c.y;
        EXPECT_EQ(hit.trailing, c.trailing) << c.text << " at " << c.x << "," << c.y;
    }
}

}  // namespace
}  // namespace lumo
