#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/device_stats_test_support.h"
#include "settings/pages/stats_charts.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::PageFixture;
using test::ParagraphCanvas;

TEST(FormatStat, NumbersAndDistances) {
    const struct {
        const char* key;
        double value;
        const char* text;
    } rows[] = {
        {"mouse_move_px", 3779.53, "1.0 m"},
        {"mouse_move_px", 37795.3, "10.0 m"},
        {"mouse_move_px", 7559.06, "2.0 m"},
        {"mouse_move_px", 0, "0.0 m"},
        {"key_total", -5, "0"},
        {"mouse_left", 12.9, "12"},
        {"key_total", 1234567, "1,234,567"},
        {"wheel", 1000, "1,000"},
        {"wheel", 999, "999"},
        {"key_total", 0, "0"},
        {"key_total", std::nan(""), "0"},
        {"key_total", 1e30, "18,446,744,073,709,551,615"},
        {"mouse_right", 100000, "100,000"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(FormatStat(row.key, row.value), row.text) << row.key << " " << row.value;
}

json StatsDays(int count, double (*keys)(int)) {
    json days = json::array();
    for (int i = 0; i < count; ++i) {
        char date[16];
        std::snprintf(date, sizeof date, "2024-05-%02d", i + 1);
        days.push_back({{"date", date},
                        {"key_total", keys(i)},
                        {"mouse_left", i},
                        {"wheel", 2 * i},
                        {"mouse_move_px", 3779.53 * i}});
    }
    return days;
}

struct TrendFixture {
    explicit TrendFixture(float w = 600, float h = 270) : trend(std::make_shared<Trend>(f.page)) {
        trend->setFrame({trend->frame().left, trend->frame().top, w, h});
    }
    ParagraphCanvas Paint() const {
        ParagraphCanvas canvas;
        trend->onPaint(&canvas);
        return canvas;
    }
    // Axis labels, top to bottom: the texts drawn at x = 4.
    std::vector<std::string> AxisLabels() const {
        std::vector<std::string> labels;
        for (const auto& p : Paint().paragraphs)
            if (p.x == 4)
                labels.push_back(p.text);
        return labels;
    }
    void Move(float x) {
        lumo::MouseEvent move(lumo::kEventMouseMove, x, 100);
        trend->onEvent(move);
    }

    PageFixture f;
    std::shared_ptr<Trend> trend;
};

TEST(Trend, AxisIsRoundedUpToAMultipleOfFour) {
    TrendFixture t;
    t.trend->data = StatsDays(3, [](int i) { return i == 1 ? 5.0 : 1.0; });
    EXPECT_EQ(t.AxisLabels(), (std::vector<std::string>{"8", "6", "4", "2", "0"}));
    t.trend->data = StatsDays(3, [](int) { return 0.0; });
    EXPECT_EQ(t.AxisLabels(), (std::vector<std::string>{"4", "3", "2", "1", "0"}));
    t.trend->data = StatsDays(3, [](int i) { return i * 5000.0; });
    EXPECT_EQ(t.AxisLabels(), (std::vector<std::string>{"10,000", "7,500", "5,000", "2,500", "0"}));
}

TEST(Trend, DatesDotsAndTheShownWindow) {
    TrendFixture t;
    t.trend->days = 30;
    t.trend->data = StatsDays(31, [](int i) { return i * 10.0; });  // one more than shown: day 1 is dropped
    const float bottom = 22 + (270 - 64);
    std::vector<std::string> dates;
    for (const auto& p : t.Paint().paragraphs)
        if (p.y == bottom + 12)
            dates.push_back(p.text);
    EXPECT_EQ(dates, (std::vector<std::string>{"05-02", "05-06", "05-10", "05-14", "05-18", "05-22", "05-26", "05-30",
                                               "05-31"}));
    EXPECT_TRUE(t.Paint().opsNamed("drawCircle").empty()) << "no dots beyond ten days";
    EXPECT_EQ(t.Paint().opsNamed("drawLine").size(), 5u + 29u) << "five grid lines and 29 segments";

    t.trend->days = 7;
    dates.clear();
    for (const auto& p : t.Paint().paragraphs)
        if (p.y == bottom + 12)
            dates.push_back(p.text);
    EXPECT_EQ(dates.size(), 7u) << "every one of seven days is labelled";
    EXPECT_EQ(t.Paint().opsNamed("drawCircle").size(), 7u);
}

TEST(Trend, OneDaySitsInTheMiddleWithADotAndNoSegment) {
    TrendFixture t;
    t.trend->data = StatsDays(1, [](int) { return 3.0; });
    const auto canvas = t.Paint();
    const auto dots = canvas.opsNamed("drawCircle");
    ASSERT_EQ(dots.size(), 1u);
    EXPECT_FLOAT_EQ(t.trend->PointX(0), 48 + (600 - 70) / 2.0f);
    EXPECT_EQ(canvas.opsNamed("drawLine").size(), 5u) << "grid lines only";
}

TEST(Trend, EmptyAndTooSmallCharts) {
    TrendFixture t;
    auto canvas = t.Paint();
    ASSERT_EQ(canvas.paragraphs.size(), 1u);
    EXPECT_EQ(canvas.paragraphs[0].text, "No data");
    EXPECT_TRUE(canvas.draws().empty());
    TrendFixture small(90, 300);
    small.trend->data = StatsDays(3, [](int) { return 1.0; });
    EXPECT_TRUE(small.Paint().paragraphs.empty());
    EXPECT_TRUE(small.Paint().draws().empty());
}

TEST(Trend, HoverPicksTheNearestDayAndShowsItsValues) {
    TrendFixture t;
    t.trend->data = StatsDays(7, [](int i) { return 1000.0 * i; });
    t.Move(48);
    EXPECT_EQ(t.trend->hoverIndex, 0);
    t.Move(600 - 22);
    EXPECT_EQ(t.trend->hoverIndex, 6);
    t.Move(5000);
    EXPECT_EQ(t.trend->hoverIndex, 6) << "limited to the last day";
    t.Move(48 + 530.0f / 6 * 2);
    const auto canvas = t.Paint();
    for (const char* text :
         {"2024-05-03", "Total Keys", "2,000", "Left Clicks", "2", "Wheel", "4", "Mouse Travel", "2.0 m"})
        EXPECT_NE(canvas.Find(text), nullptr) << text;
    const float x = t.trend->PointX(2);
    EXPECT_FLOAT_EQ(canvas.Find("2024-05-03")->x, x + 18 + 14) << "the tooltip stands right of the line";

    t.Move(600 - 22);
    const auto right = t.Paint();
    EXPECT_FLOAT_EQ(right.Find("2024-05-07")->x, t.trend->PointX(6) - 268 + 14) << "near the right edge: left";

    lumo::MouseEvent leave(lumo::kEventMouseLeave, 0, 0);
    t.trend->onEvent(leave);
    EXPECT_EQ(t.trend->hoverIndex, -1);
    EXPECT_EQ(t.Paint().Find("2024-05-07"), nullptr) << "no tooltip after leaving";
}

TEST(Trend, HoverHalvesRoundAwayFromZero) {
    TrendFixture t;
    t.trend->data = StatsDays(3, [](int) { return 1.0; });
    t.Move(48 + 132.5f);  // exactly halfway between day 0 and day 1
    EXPECT_EQ(t.trend->hoverIndex, 1);
    t.Move(48 + 132.4f);
    EXPECT_EQ(t.trend->hoverIndex, 0);
    t.Move(-100);
    EXPECT_EQ(t.trend->hoverIndex, 0);
    t.trend->data = json::array();
    t.Move(100);
    EXPECT_EQ(t.trend->hoverIndex, -1);
}

TEST(Trend, TooltipNeedsRoomButHoverIsStillTracked) {
    TrendFixture t(260, 200);
    t.trend->data = StatsDays(3, [](int) { return 1.0; });
    t.Move(100);
    EXPECT_GE(t.trend->hoverIndex, 0);
    EXPECT_EQ(t.Paint().Find("Total Keys"), nullptr);
}

struct HeatFixture {
    HeatFixture() {
        test::AddPageAssets(f.page.state.Writable());
        heat = std::make_shared<KeyboardHeat>(f.page.state.at("keyboard_layout"), false);
        heat->setFrame({heat->frame().left, heat->frame().top, 900, 260});
    }
    // The fill and the outline of the key drawn at index i of the layout (keys are never skipped at this size).
    std::pair<lumo::test::CanvasOp, lumo::test::CanvasOp> Key(const ParagraphCanvas& canvas, std::size_t i) const {
        const auto rects = canvas.opsNamed("drawRoundRect");
        return {rects.at(2 * i), rects.at(2 * i + 1)};
    }
    std::size_t IndexOf(const std::string& code) const {
        for (std::size_t i = 0; i < heat->layout.size(); ++i)
            if (heat->layout[i]["code"] == code)
                return i;
        return SIZE_MAX;
    }

    PageFixture f;
    std::shared_ptr<KeyboardHeat> heat;
};

TEST(KeyboardHeat, TintFollowsTheShareOfTheTopKey) {
    HeatFixture h;
    ASSERT_EQ(h.heat->layout.size(), 108u);
    h.heat->SetData(
        {{"key_top",
          {{{"key", "A"}, {"count", 1000}}, {{"key", "B"}, {"count", 1}}, {{"key", "Nope"}, {"count", 5}}}}});
    EXPECT_NEAR(h.heat->Tint(1), 0.06056, 1e-9);
    ParagraphCanvas canvas;
    h.heat->onPaint(&canvas);
    EXPECT_EQ(canvas.opsNamed("drawRoundRect").size(), 2 * 108u);
    const Palette palette = MakePalette(false);
    const auto [bFill, bEdge] = h.Key(canvas, h.IndexOf("B"));
    const auto [aFill, aEdge] = h.Key(canvas, h.IndexOf("A"));
    const auto [qFill, qEdge] = h.Key(canvas, h.IndexOf("Q"));
    auto near = [](lumo::Color a, lumo::Color b) {
        return std::fabs(a.r - b.r) < 1e-5 && std::fabs(a.g - b.g) < 1e-5 && std::fabs(a.b - b.b) < 1e-5 &&
               std::fabs(a.a - b.a) < 1e-5;
    };
    EXPECT_TRUE(near(bFill.paint.color, lumo::lerpColor(palette.surface, palette.accent, 0.06056f)));
    EXPECT_TRUE(near(aFill.paint.color, lumo::lerpColor(palette.surface, palette.accent, 0.62f)));
    EXPECT_TRUE(near(qFill.paint.color, lumo::lerpColor(palette.surface, palette.accent, 0.06f)));
    EXPECT_TRUE(near(bEdge.paint.color, lumo::lerpColor(palette.tint, palette.accent, 0.22f)));
    EXPECT_TRUE(near(qEdge.paint.color, lumo::lerpColor(palette.tint, palette.accent, 0.1f)));
    EXPECT_EQ(bEdge.paint.style, lumo::Paint::kStroke);

    h.heat->SetData({{"key_top", {{{"key", "C"}, {"count", 2}}, {{"key", "C"}, {"count", 3}}}}});
    EXPECT_EQ(h.heat->counts.at("C"), 5);
    EXPECT_EQ(h.heat->maxCount, 5) << "equal keys add up";
    h.heat->SetData(json::object());
    EXPECT_TRUE(h.heat->counts.empty());
    EXPECT_EQ(h.heat->maxCount, 1);
}

TEST(KeyboardHeat, LegendsAndTheirPlaces) {
    HeatFixture h;
    ParagraphCanvas canvas;
    h.heat->onPaint(&canvas);
    const float unit = std::min((260 - 20) / 6.5f, (900 - 20) / 23.0f);
    const float offsetY = (260 - (6.5f * unit - 4)) / 2;
    const auto* one = canvas.Find("!");
    const auto* digit = canvas.Find("1");
    ASSERT_TRUE(one && digit);
    EXPECT_FLOAT_EQ(digit->y - one->y, 12) << "the shifted symbol stands above the key's own legend";
    EXPECT_FLOAT_EQ(one->y, (2.5f - 1) * unit + offsetY + (unit - 4 - 24) / 2);
    EXPECT_EQ(one->alignment, 1);
    EXPECT_FLOAT_EQ(one->size, 8.32f);
    EXPECT_NE(canvas.Find("SCRLK"), nullptr) << "legends are drawn in capitals";
    const auto* esc = canvas.Find("ESC");
    ASSERT_TRUE(esc);
    EXPECT_FLOAT_EQ(esc->y, offsetY + (unit - 4 - 12) / 2);

    h.heat->setFrame(
        {h.heat->frame().left, h.heat->frame().top, 320,
         h.heat->frame()
             .height});  // a narrow map: long legends shrink to fit their key, second legends keep their size
    ParagraphCanvas narrow;
    h.heat->onPaint(&narrow);
    const auto* pause = narrow.Find("PAUSE");
    ASSERT_TRUE(pause);
    EXPECT_LT(pause->size, 8.8f);
    EXPECT_FLOAT_EQ(narrow.Find("!")->size, 8.32f);

    h.heat->setFrame({h.heat->frame().left, h.heat->frame().top, 47, h.heat->frame().height});
    ParagraphCanvas none;
    h.heat->onPaint(&none);
    EXPECT_TRUE(none.draws().empty());
}

}  // namespace
}  // namespace quorv::settings
