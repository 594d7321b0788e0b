#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "lumo/core/recording_canvas.h"
#include "lumo/platform/fonts.h"
#include "overlays/keyecho/key_echo_paint.h"

namespace quorv {
namespace {

using lumo::test::CanvasOp;
using lumo::test::RecordingCanvas;

// Every code point is 10 px wide, whatever the font.
class TenPerCodePoint final : public lumo::TextMeasurer {
public:
    lumo::Size measure(const lumo::Font&, std::string_view text) const override {
        return {10.0f * static_cast<float>(lumo::utf8Length(text)), 20.0f};
    }
};

struct Paragraph {
    std::string text;
    float x;
    float y;
    float alpha;
    float size;
};

class TextRecordingCanvas : public RecordingCanvas {
public:
    void drawParagraph(std::string_view text, float x, float y, const lumo::Font& font, const lumo::Paint& paint, float,
                       float, int, int, int, float) override {
        paragraphs.push_back({std::string(text), x, y, paint.color.a, font.size()});
    }
    std::vector<Paragraph> paragraphs;
};

class KeyEchoPaint : public ::testing::Test {
protected:
    void SetUp() override { lumo::setTextMeasurer(&measurer_); }
    void TearDown() override { lumo::setTextMeasurer(nullptr); }

    static KeyEchoEntries Labels(std::vector<std::string> labels, bool typing = false) {
        KeyEchoEntries entries;
        entries.groups.push_back({std::move(labels), typing, kStart, kStart + 6450});
        return entries;
    }

    static constexpr std::uint64_t kStart = 5'000'000'000ull;
    TenPerCodePoint measurer_;
};

TEST_F(KeyEchoPaint, SplitsLabelsIntoModifierAndKeyParts) {
    const KeyCapFonts fonts(20);
    EXPECT_FLOAT_EQ(fonts.plusWidth, 10);
    EXPECT_FLOAT_EQ(fonts.capHeight, 44);
    const auto parts = SplitKeyLabel("Ctrl + Shift + Win + Escape", fonts.cap, fonts.modifier);
    ASSERT_EQ(parts.size(), 4u);
    EXPECT_TRUE(parts[0].modifier);
    EXPECT_FLOAT_EQ(parts[0].width, 40 + 18);
    EXPECT_FLOAT_EQ(parts[1].width, 50 + 18);
    EXPECT_TRUE(parts[2].modifier);
    EXPECT_FLOAT_EQ(parts[2].width, 20 * 0.82f * 1.08f + 18) << "the logo's own width";
    EXPECT_EQ(parts[3].text, "Esc");
    EXPECT_FALSE(parts[3].modifier);
    EXPECT_FLOAT_EQ(parts[3].width, 30);
    const auto plain = SplitKeyLabel("a+b", fonts.cap, fonts.modifier);
    ASSERT_EQ(plain.size(), 1u) << "only \" + \" separates";
    EXPECT_EQ(plain[0].text, "a+b");
}

TEST_F(KeyEchoPaint, CapWidthsHaveTheirMinimaAndLimit) {
    const KeyCapFonts fonts(20);
    KeyEchoStyle style;
    struct Case {
        std::vector<std::string> labels;
        bool typing;
        float width;
        float expected;
    };
    const Case cases[] = {
        {{" "}, true, 1920, 100},
        {{"Space"}, false, 1920, 100},
        {{"Escape"}, false, 1920, 30 + 26},
        {{"A"}, true, 1920, 36},
        {{"ab"}, true, 1920, 46},
        {{"hi"}, false, 1920, 46},
        {{std::string(40, 'x')}, true, 200, 184},
        {{"Ctrl + C"}, false, 1920, 58 + 26 + 10 + 10 + 16},
    };
    for (const Case& c : cases) {
        const auto block = LayoutKeyEchoGroups(Labels(c.labels, c.typing), style, fonts, c.width, 1080);
        ASSERT_EQ(block.groups.size(), 1u);
        const auto& cap = block.groups[0].caps.at(0);
        EXPECT_FLOAT_EQ(cap.rect.right - cap.rect.left, c.expected) << c.labels[0];
    }
    const auto esc = LayoutKeyEchoGroups(Labels({"Escape"}), style, fonts, 1920, 1080);
    EXPECT_EQ(esc.groups[0].caps[0].text, "Esc");
}

TEST_F(KeyEchoPaint, CapsWrapAndAWideCapTakesItsOwnRow) {
    const KeyCapFonts fonts(20);
    KeyEchoStyle style;
    const auto block = LayoutKeyEchoGroups(Labels({"A", std::string(40, 'x'), "B", "C"}), style, fonts, 200, 1080);
    const auto& caps = block.groups[0].caps;
    ASSERT_EQ(caps.size(), 4u);
    EXPECT_FLOAT_EQ(caps[0].rect.top, 0);
    EXPECT_FLOAT_EQ(caps[1].rect.left, 0);
    EXPECT_FLOAT_EQ(caps[1].rect.top, 52);
    EXPECT_FLOAT_EQ(caps[1].rect.right, 184);
    EXPECT_FLOAT_EQ(caps[2].rect.left, 0) << "no room beside the wide cap";
    EXPECT_FLOAT_EQ(caps[2].rect.top, 104);
    EXPECT_FLOAT_EQ(caps[3].rect.left, 44);
    EXPECT_FLOAT_EQ(block.groups[0].width, 184);
    EXPECT_FLOAT_EQ(block.groups[0].height, 148);
    for (const auto& cap : caps)
        EXPECT_LE(cap.rect.right, 200 * 0.92f + 1e-3f);
}

TEST_F(KeyEchoPaint, AnchorsPlaceTheBlock) {
    const KeyCapFonts fonts(20);
    KeyEchoEntries entries = Labels({"Ctrl + S"});
    entries.groups.push_back({{"A", "B"}, false, kStart, kStart + 6450});
    struct Case {
        const char* anchor;
        float px;
        float py;
        float expectLeft;  // fraction of the block width left of the point
        float expectTop;
    };
    const Case cases[] = {
        {"top_left", 4, 6, 0, 0},       {"bottom_right", 100, 100, 1, 1}, {"middle_center", 50, 50, 0.5f, 0.5f},
        {"top_center", 50, 0, 0.5f, 0}, {"bogus", 10, 10, 0, 0},
    };
    for (const Case& c : cases) {
        KeyEchoStyle style;
        style.anchor = c.anchor;
        style.positionXPercent = c.px;
        style.positionYPercent = c.py;
        const auto block = LayoutKeyEchoGroups(entries, style, fonts, 1920, 1080);
        EXPECT_FLOAT_EQ(block.height, 44 + 10 + 44);
        EXPECT_FLOAT_EQ(block.x, 1920 * c.px / 100 - c.expectLeft * block.width) << c.anchor;
        EXPECT_FLOAT_EQ(block.y, 1080 * c.py / 100 - c.expectTop * block.height) << c.anchor;
    }
    KeyEchoStyle corner;
    corner.anchor = "bottom_right";
    corner.positionXPercent = 100;
    corner.positionYPercent = 100;
    TextRecordingCanvas canvas;
    PaintKeyEcho(canvas, entries, corner, 1920, 1080, kStart + 1000);
    // The narrower second group sits at the right edge too.
    const auto translates = canvas.opsNamed("drawRoundRect");
    float right = 0, bottom = 0;
    for (const CanvasOp& op : translates) {
        right = std::max(right, op.matrix[12] + op.rect.right * op.matrix[0]);
        bottom = std::max(bottom, op.matrix[13] + op.rect.bottom * op.matrix[5]);
    }
    EXPECT_NEAR(right, 1920, 1e-3);
    EXPECT_NEAR(bottom, 1080, 1e-3);
}

TEST_F(KeyEchoPaint, GroupsFadeInUnlessAnimationIsOff) {
    const KeyEchoEntries entries = Labels({"Ctrl + C"});
    for (const bool animate : {true, false}) {
        KeyEchoStyle style;
        style.animate = animate;
        TextRecordingCanvas canvas;
        PaintKeyEcho(canvas, entries, style, 1920, 1080, kStart);
        const auto fills = canvas.opsNamed("drawRoundRect");
        ASSERT_FALSE(fills.empty());
        EXPECT_FLOAT_EQ(fills[0].matrix[0], animate ? 0.84f : 1.0f);
        EXPECT_NEAR(fills[0].paint.color.a, animate ? 0.0f : 0.75f, 0.005f) << "colours keep 8 bits";
    }
    KeyEchoStyle style;
    TextRecordingCanvas settled;
    PaintKeyEcho(settled, entries, style, 1920, 1080, kStart + 1000);
    const auto fills = settled.opsNamed("drawRoundRect");
    EXPECT_FLOAT_EQ(fills[0].matrix[0], 1.0f);
    EXPECT_NEAR(fills[0].paint.color.a, 0.75f, 0.005f);
    TextRecordingCanvas ending;
    PaintKeyEcho(ending, entries, style, 1920, 1080, kStart + 6450 - 225);
    EXPECT_NEAR(ending.opsNamed("drawRoundRect")[0].paint.color.a, 0.75f * 0.5f, 0.005f);
}

TEST_F(KeyEchoPaint, DrawsModifierSubCapsJoinsAndTheWinLogo) {
    KeyEchoStyle style;
    const KeyCapFonts fonts(20);
    TextRecordingCanvas canvas;
    const lumo::Rect r{100, 200, 300, 244};
    DrawKeyCap(canvas, style, fonts, "Ctrl + Win + D", r, 1.0f, false);
    EXPECT_EQ(canvas.opsNamed("drawOuterShadow").size(), 1u);
    EXPECT_EQ(canvas.opsNamed("drawRoundRect").size(), 2u + 4u) << "cap fill and border, two sub-caps";
    const auto logo = canvas.opsNamed("drawPath");
    ASSERT_EQ(logo.size(), 1u);
    const float L = 20 * 0.82f * 1.08f;
    // Content: 58 (Ctrl) + 26 + (L + 18) (Win) + 26 + 10 (D).
    const float content = 58 + 26 + (L + 18) + 26 + 10;
    const float pen0 = 200 - content / 2;
    EXPECT_NEAR(logo[0].matrix[12], pen0 + 58 + 26 + 9, 1e-3);
    EXPECT_NEAR(logo[0].matrix[13], 222 - L / 2, 1e-3);
    EXPECT_NEAR(logo[0].matrix[0], L / 24, 1e-5);
    EXPECT_EQ(logo[0].path.points().size(), 16u);
    std::vector<std::string> texts;
    for (const Paragraph& p : canvas.paragraphs)
        texts.push_back(p.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Ctrl", "+", "+", "D"}));
    EXPECT_NEAR(canvas.paragraphs[0].x, pen0 + 9, 1e-3);
    EXPECT_FLOAT_EQ(canvas.paragraphs[0].size, 20 * 0.82f);
    EXPECT_FLOAT_EQ(canvas.paragraphs[1].alpha, 0.44f);
    EXPECT_FLOAT_EQ(canvas.paragraphs[3].y, 208);
}

TEST_F(KeyEchoPaint, ClickRingsAndMoveDots) {
    KeyEchoEntries entries;
    entries.pointers.push_back({{KeyEchoEvent::kClick, "right", 0.5f, 0.5f, 0}, kStart, kStart + 960});
    for (const bool animate : {true, false}) {
        KeyEchoStyle style;
        style.animate = animate;
        TextRecordingCanvas canvas;
        PaintKeyEcho(canvas, entries, style, 1000, 800, kStart + 410);
        const auto circles = canvas.opsNamed("drawCircle");
        const auto rings = canvas.opsNamed("drawPath");
        ASSERT_EQ(circles.size(), 1u) << "the dot";
        ASSERT_EQ(rings.size(), 2u) << "two rings";
        // A ring is the band between two circles: its outer and inner radius and its centre.
        auto band = [](const CanvasOp& ring) {
            const auto& points = ring.path.points();
            const std::size_t half = points.size() / 2;  // each circle starts at its rightmost point
            float left = points[0].x;
            for (std::size_t i = 0; i < half; ++i)
                left = std::min(left, points[i].x);
            const float cx = (left + points[0].x) / 2;
            return std::array<float, 3>{points[0].x - cx, points[half].x - cx, points[0].y};
        };
        for (const auto& ring : rings) {
            EXPECT_EQ(ring.paint.fillRule, static_cast<int>(lumo::FillRule::EvenOdd));
            EXPECT_EQ(ring.paint.style, lumo::Paint::kFill);
            EXPECT_FLOAT_EQ(band(ring)[2], 400);
        }
        const float k = animate ? circles[0].rect.right - 500 : 0;
        if (!animate) {
            EXPECT_NEAR(circles[0].rect.right - 500, 8 * 0.6f, 1e-3);
            const auto inner = band(rings[0]), outer = band(rings[1]);
            EXPECT_NEAR((inner[0] + inner[1]) / 2, 41 * 0.6f, 1e-3);
            EXPECT_NEAR(inner[0] - inner[1], 3 * 0.6f, 1e-3) << "ring width";
            EXPECT_NEAR((outer[0] + outer[1]) / 2, 64 * 0.6f, 1e-3);
            EXPECT_NEAR(outer[0] - outer[1], 2 * 0.6f, 1e-3);
        } else {
            EXPECT_LT(k, 8 * 0.6f) << "the ring shrinks while it plays";
        }
        EXPECT_FLOAT_EQ(circles[0].paint.color.r, lumo::Color::fromRgb(0xfb7185).r);
        EXPECT_FLOAT_EQ(rings[0].paint.color.r, lumo::Color::fromRgb(0xfb7185).r);
        EXPECT_FLOAT_EQ(circles[0].rect.top + circles[0].rect.bottom, 800);
    }
    TextRecordingCanvas early;
    PaintKeyEcho(early, entries, KeyEchoStyle{}, 1000, 800, kStart + 50);
    EXPECT_EQ(early.opsNamed("drawPath").size(), 1u) << "the outer ring waits 90 ms";

    KeyEchoEntries moves;
    moves.pointers.push_back({{KeyEchoEvent::kMove, "", 0.1f, 0.1f, 0}, kStart, kStart + 760});
    moves.pointers.push_back({{KeyEchoEvent::kMove, "", 0.1f, 0.1f, 0}, kStart + 64, kStart + 64 + 760});
    TextRecordingCanvas dots;
    PaintKeyEcho(dots, moves, KeyEchoStyle{}, 1000, 800, kStart + 380);
    const auto circles = dots.opsNamed("drawCircle");
    ASSERT_EQ(circles.size(), 2u);
    EXPECT_FLOAT_EQ(circles[0].rect.right - circles[0].rect.left, 4.0f);  // radius 4 × (1 - 0.5)
    EXPECT_NEAR(circles[0].paint.color.a, 0.28f, 0.005f);
    EXPECT_NE(circles[0].paint.color.g, circles[1].paint.color.g) << "alternating colours";
}

TEST_F(KeyEchoPaint, TheBadgeSitsAboveTheCaretInsideTheSurface) {
    KeyEchoStyle style;
    style.nativeLabel = "N";
    style.englishLabel = "En";
    struct Case {
        float x, y;
        int native;
        float left, top;
        const char* text;
    };
    const Case cases[] = {
        {0.5f, 0.5f, 1, 500 - 37, 400 - 54, "N"},
        {0.0f, 0.0f, 0, 0, 0, "En"},
        {1.0f, 1.0f, 0, 1000 - 74, 800 - 44 - 10, "En"},
    };
    for (const Case& c : cases) {
        KeyEchoEntries entries;
        entries.inputMethod =
            KeyEchoTimedEvent{{KeyEchoEvent::kInputMethod, "", c.x, c.y, c.native}, kStart, kStart + 1800};
        TextRecordingCanvas canvas;
        PaintKeyEcho(canvas, entries, style, 1000, 800, kStart + 500);
        const auto rects = canvas.opsNamed("drawRoundRect");
        ASSERT_EQ(rects.size(), 2u);
        EXPECT_FLOAT_EQ(rects[0].rect.left, c.left) << c.text;
        EXPECT_FLOAT_EQ(rects[0].rect.top, c.top) << c.text;
        EXPECT_FLOAT_EQ(rects[0].rect.right - rects[0].rect.left, 74) << "at least 2.5 × size + 24";
        EXPECT_FLOAT_EQ(canvas.opsNamed("drawOuterShadow")[0].shadow.blur, 28);
        ASSERT_EQ(canvas.paragraphs.size(), 1u);
        EXPECT_EQ(canvas.paragraphs[0].text, c.text);
    }
}

// Whatever a frame draws at any tick of the entries' lives lies inside the area the surface reports as
// covered: the frame's damage is that area before and after a change.
TEST_F(KeyEchoPaint, EveryFrameDrawsInsideThePaintedArea) {
    KeyEchoEntries entries;
    entries.groups.push_back({{"Ctrl + Shift + S", "hello"}, true, kStart, kStart + 6450});
    entries.groups.push_back({{"Win + D", "Escape"}, false, kStart + 100, kStart + 6550});
    entries.pointers.push_back({{KeyEchoEvent::kClick, "left", 0.5f, 0.5f, 0}, kStart, kStart + 960});
    entries.pointers.push_back({{KeyEchoEvent::kMove, "", 0.2f, 0.9f, 0}, kStart, kStart + 760});
    entries.inputMethod = KeyEchoTimedEvent{{KeyEchoEvent::kInputMethod, "", 0.7f, 0.3f, 1}, kStart, kStart + 1800};
    struct Case {
        const char* anchor;
        float x, y;
        bool animate;
    };
    const Case cases[] = {{"top_left", 4, 6, true},
                          {"bottom_right", 100, 100, true},
                          {"middle_center", 50, 50, false},
                          {"top_left", 0, 0, true}};
    for (const Case& c : cases) {
        KeyEchoStyle style;
        style.anchor = c.anchor;
        style.positionXPercent = c.x;
        style.positionYPercent = c.y;
        style.animate = c.animate;
        style.nativeLabel = "N";
        const KeyCapFonts fonts(style.fontSize);
        const KeyEchoBlockLayout block = LayoutKeyEchoGroups(entries, style, fonts, 1000, 800);
        const lumo::Rect area = KeyEchoPaintedArea(entries, style, fonts, block, 1000, 800);
        ASSERT_FALSE(area.isEmpty());
        for (const std::uint64_t tick : {0, 1, 50, 150, 299, 400, 800, 3000, 6100, 6400}) {
            TextRecordingCanvas canvas;
            PaintKeyEcho(canvas, entries, style, 1000, 800, kStart + tick);
            ASSERT_FALSE(canvas.ops.empty());
            auto inside = [&](lumo::Rect r, const char* what) {
                r = r.intersected({0, 0, 1000, 800});  // nothing is drawn outside the surface
                EXPECT_TRUE(r.left >= area.left - 1e-3f && r.top >= area.top - 1e-3f &&
                            r.right <= area.right + 1e-3f && r.bottom <= area.bottom + 1e-3f)
                    << c.anchor << " at " << tick << ": " << what << " (" << r.left << "," << r.top << " - "
                    << r.right << "," << r.bottom << ") outside (" << area.left << "," << area.top << " - "
                    << area.right << "," << area.bottom << ")";
            };
            for (const CanvasOp& op : canvas.ops) {
                auto device = [&](const lumo::Rect& r) {
                    const lumo::Point p = lumo::transformPoint(op.matrix, r.left, r.top);
                    const lumo::Point q = lumo::transformPoint(op.matrix, r.right, r.bottom);
                    return lumo::Rect{std::min(p.x, q.x), std::min(p.y, q.y), std::max(p.x, q.x), std::max(p.y, q.y)};
                };
                if (op.name == "drawOuterShadow") {
                    const float reach = 2 * op.shadow.blur + std::abs(op.shadow.dy);
                    inside(device(op.rect).inflated(reach), "a shadow");
                } else if (op.name == "drawRoundRect" || op.name == "drawCircle") {
                    inside(device(op.rect), op.name.c_str());
                } else if (op.name == "drawPath") {
                    for (const lumo::Point& point : op.path.points())
                        inside(device({point.x, point.y, point.x, point.y}), "a path's point");
                }
            }
        }
    }
    EXPECT_TRUE(KeyEchoPaintedArea({}, KeyEchoStyle{}, KeyCapFonts(20), {}, 1000, 800).isEmpty());
}

TEST_F(KeyEchoPaint, ThePictureMovesOnlyWhileAnEntryGrowsFadesOrPlays) {
    KeyEchoEntries group = Labels({"Ctrl + C"});  // kStart .. kStart + 6450
    KeyEchoEntries click;
    click.pointers.push_back({{KeyEchoEvent::kClick, "left", 0.5f, 0.5f, 0}, kStart, kStart + 960});
    KeyEchoEntries badge;
    badge.inputMethod = KeyEchoTimedEvent{{KeyEchoEvent::kInputMethod, "", 0.5f, 0.5f, 1}, kStart, kStart + 1800};
    KeyEchoEntries both = group;
    both.inputMethod = badge.inputMethod;
    struct Case {
        const char* what;
        const KeyEchoEntries* entries;
        bool animate;
        std::uint64_t at;  // after kStart
        bool moving;
        std::uint64_t next;  // after kStart; 0: none
    };
    const Case cases[] = {
        {"a group grows", &group, true, 0, true, 0},
        {"a group grows for 300 ms", &group, true, 299, true, 0},
        {"a group stands", &group, true, 300, false, 6000},
        {"a group stands until it fades", &group, true, 5999, false, 6000},
        {"a group fades", &group, true, 6000, true, 0},
        {"without animation it stands until its end", &group, false, 0, false, 6450},
        {"a click plays its life long", &click, true, 900, true, 0},
        {"a click plays without animation too", &click, false, 10, true, 0},
        {"the badge fades in", &badge, true, 199, true, 0},
        {"the badge stands", &badge, true, 200, false, 1600},
        {"the badge fades out", &badge, true, 1700, true, 0},
        {"the badge stands until its end without animation", &badge, false, 200, false, 1800},
        {"the first change of two", &both, true, 400, false, 1600},
        {"a group stands while the badge has ended", &both, true, 1800, false, 6000},
    };
    for (const Case& c : cases) {
        KeyEchoStyle style;
        style.animate = c.animate;
        const KeyEchoPace pace = KeyEchoPaceAt(*c.entries, style, kStart + c.at);
        EXPECT_EQ(pace.moving, c.moving) << c.what;
        if (!c.moving) {
            EXPECT_EQ(pace.next, kStart + c.next) << c.what;
        }
    }
    const KeyEchoPace none = KeyEchoPaceAt({}, KeyEchoStyle{}, kStart);
    EXPECT_FALSE(none.moving);
    EXPECT_EQ(none.next, 0u);
}

// Two frames a still span apart draw the same: a still span needs no frames.
TEST_F(KeyEchoPaint, StillSpansDrawTheSameFrames) {
    KeyEchoEntries entries = Labels({"Ctrl + C", "hello"}, true);
    entries.inputMethod = KeyEchoTimedEvent{{KeyEchoEvent::kInputMethod, "", 0.5f, 0.5f, 1}, kStart, kStart + 1800};
    for (const bool animate : {true, false}) {
        KeyEchoStyle style;
        style.animate = animate;
        style.nativeLabel = "N";
        const std::uint64_t from = kStart + 300;
        const KeyEchoPace pace = KeyEchoPaceAt(entries, style, from);
        ASSERT_FALSE(pace.moving);
        TextRecordingCanvas first, last;
        PaintKeyEcho(first, entries, style, 1000, 800, from);
        PaintKeyEcho(last, entries, style, 1000, 800, pace.next - 1);
        ASSERT_EQ(first.ops.size(), last.ops.size());
        for (std::size_t i = 0; i < first.ops.size(); ++i) {
            EXPECT_EQ(first.ops[i].name, last.ops[i].name);
            EXPECT_EQ(first.ops[i].rect, last.ops[i].rect) << first.ops[i].name;
            EXPECT_EQ(first.ops[i].paint.color.a, last.ops[i].paint.color.a) << first.ops[i].name;
            EXPECT_EQ(first.ops[i].matrix, last.ops[i].matrix) << first.ops[i].name;
        }
        ASSERT_EQ(first.paragraphs.size(), last.paragraphs.size());
        for (std::size_t i = 0; i < first.paragraphs.size(); ++i)
            EXPECT_EQ(first.paragraphs[i].alpha, last.paragraphs[i].alpha);
    }
}

TEST_F(KeyEchoPaint, KeptWidthsAreMeasuredOnce) {
    struct Counting final : lumo::TextMeasurer {
        lumo::Size measure(const lumo::Font&, std::string_view text) const override {
            ++calls;
            return {7.0f * static_cast<float>(text.size()), 20.0f};
        }
        mutable int calls = 0;
    } counting;
    lumo::setTextMeasurer(&counting);
    const KeyCapFonts fonts(20);
    const int afterPlus = counting.calls;
    const auto direct = SplitKeyLabel("Ctrl + Shift + hello", fonts.cap, fonts.modifier);
    for (int i = 0; i < 3; ++i) {
        const auto kept = SplitKeyLabel("Ctrl + Shift + hello", fonts);
        ASSERT_EQ(kept.size(), direct.size());
        for (std::size_t p = 0; p < kept.size(); ++p)
            EXPECT_FLOAT_EQ(kept[p].width, direct[p].width) << kept[p].text;
    }
    EXPECT_EQ(counting.calls - afterPlus, 3 + 3) << "three direct measures, then each part once";
    lumo::setTextMeasurer(&measurer_);
}

}  // namespace
}  // namespace quorv
