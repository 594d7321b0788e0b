#include "settings/pages/input_stats_page.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "lumo/widgets/button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/device_stats_test_support.h"
#include "settings/pages/pages_fixture.h"
#include "settings/pages/stats_charts.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

struct StatsPage {
    explicit StatsPage(bool dark = false) : f("/input_stats", dark) { test::AddPageAssets(f.page.state.Writable()); }
    void Build() {
        column = f.Column();
        BuildInputStats(f.page, column);
    }
    std::shared_ptr<Trend> Chart() const { return All<Trend>(column).at(0); }
    std::shared_ptr<lumo::Button> Range(const std::string& label) const {
        for (const auto& b : All<lumo::Button>(column))
            if (b->label == label)
                return b;
        return nullptr;
    }
    std::vector<std::string> Values() const {
        std::vector<std::string> values;
        for (const auto& text : All<lumo::Text>(column))
            if (text->fontSize() == 25)
                values.push_back(text->text());
        return values;
    }

    PageFixture f;
    std::shared_ptr<lumo::Column> column;
};

TEST(InputStatsPage, CardsHeatMapAndChartFollowTheSnapshot) {
    StatsPage p;
    p.Build();
    EXPECT_EQ(p.Values(), (std::vector<std::string>{"0", "0", "0", "0.0 m", "0"})) << "before any snapshot";
    EXPECT_EQ(All<lumo::Switch>(p.column).size(), 1u);
    const json snapshot = {
        {"today_stats", {{"key_total", 1234567}, {"mouse_left", 3}, {"mouse_right", 2}, {"mouse_move_px", 7559.06}}},
        {"key_top", {{{"key", "A"}, {"count", 4}}}},
        {"trend", {{{"date", "2024-05-01"}, {"key_total", 4}}}}};
    ASSERT_TRUE(p.f.page.draft->listeners.count("input_stats_snapshot"));
    p.f.page.draft->listeners["input_stats_snapshot"](PassedOn{"input_stats_snapshot", snapshot});
    EXPECT_EQ(p.Values(), (std::vector<std::string>{"1,234,567", "3", "2", "2.0 m", "0"}));
    EXPECT_EQ(All<KeyboardHeat>(p.column).at(0)->counts.at("A"), 4);
    EXPECT_EQ(p.Chart()->data.size(), 1u);

    // A snapshot without "trend" empties the chart: "No data".
    p.f.page.draft->listeners["input_stats_snapshot"](
        PassedOn{"input_stats_snapshot", {{"today_stats", {{"key_total", 1}}}}});
    EXPECT_TRUE(p.Chart()->data.empty());
    p.Chart()->setFrame({p.Chart()->frame().left, p.Chart()->frame().top, 500, 270});
    test::ParagraphCanvas canvas;
    p.Chart()->onPaint(&canvas);
    EXPECT_EQ(canvas.Texts(), std::vector<std::string>{"No data"});
    EXPECT_TRUE(p.f.posted->empty()) << "the page asks for nothing itself";
}

TEST(InputStatsPage, TheCachedSnapshotIsShownAtBuild) {
    StatsPage p;
    p.f.page.state["input_stats_snapshot"] = {{"today_stats", {{"wheel", 1000}}}};
    p.Build();
    EXPECT_EQ(p.Values().back(), "1,000");
}

TEST(InputStatsPage, DayRangeIsKeptInTheDraftAndSurvivesARebuild) {
    for (const bool dark : {false, true}) {
        StatsPage p(dark);
        const Palette palette = MakePalette(dark);
        p.Build();
        EXPECT_EQ(p.Chart()->days, 7);
        EXPECT_EQ(p.Range("7 days")->background.rgba, palette.text) << "7 days is selected by default";
        EXPECT_EQ(p.Range("7 days")->foreground.rgba, palette.surface);
        EXPECT_EQ(p.Range("30 days")->background.rgba, palette.surface);
        EXPECT_EQ(p.Range("30 days")->foreground.rgba, palette.text);
        EXPECT_EQ(*p.Range("30 days")->borderColor, lumo::ColorSpec::fromColor(palette.border));

        p.Chart()->hoverIndex = 2;
        p.Range("30 days")->interaction().onTap();
        EXPECT_EQ(p.f.page.draft->texts["stats_days"], "30");
        EXPECT_EQ(p.Chart()->days, 30);
        EXPECT_EQ(p.Chart()->hoverIndex, -1) << "a range change clears the hover";
        EXPECT_EQ(p.Range("30 days")->background.rgba, palette.text);
        EXPECT_EQ(p.Range("7 days")->background.rgba, palette.surface);
        EXPECT_TRUE(p.f.posted->empty());

        p.Build();  // the rebuild after navigating away and back
        EXPECT_EQ(p.Chart()->days, 30);
        EXPECT_EQ(p.Range("30 days")->background.rgba, palette.text);
    }
    StatsPage other;
    other.f.page.draft->texts["stats_days"] = "14";
    other.Build();
    EXPECT_EQ(other.Chart()->days, 7) << "anything but \"30\" means 7";
}

TEST(InputStatsPage, ASnapshotKeepsTheHoverAndAnOldListenerTouchesNothing) {
    StatsPage p;
    p.Build();
    auto chart = p.Chart();
    chart->hoverIndex = 1;
    auto listener = p.f.page.draft->listeners["input_stats_snapshot"];
    listener(PassedOn{"input_stats_snapshot", {{"trend", json::array({json::object(), json::object()})}}});
    EXPECT_EQ(chart->hoverIndex, 1);
    p.column.reset();
    chart.reset();
    // The page is gone: nothing to update, nothing breaks.
    listener(PassedOn{"input_stats_snapshot", {{"today_stats", {{"key_total", 5}}}}});
}

}  // namespace
}  // namespace quorv::settings

namespace quorv::settings {
namespace {

std::shared_ptr<lumo::Button> StatsShellButton(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& b : test::All<lumo::Button>(root))
        if (b->label == label)
            return b;
    return nullptr;
}

TEST(InputStatsPage, TheFrameStandsBeforeTheDataAndIsFilledInPlace) {
    // The statistics store has not answered: no snapshot is cached and none has been delivered.
    test::PagesFixture f("/input_stats");
    const auto root = f.ShowShell();
    std::vector<std::string> texts;
    for (const auto& text : test::All<lumo::Text>(root))
        texts.push_back(text->text());
    for (const char* shown : {"Top Keys", "Total Keys", "Left Clicks", "Right Clicks", "Mouse Travel"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
    const auto heat = test::All<KeyboardHeat>(root).at(0);
    const auto chart = test::All<Trend>(root).at(0);
    EXPECT_GE(heat->frame().width, 48.0f) << "the keyboard is laid out, every key in its place";
    EXPECT_GE(heat->frame().height, 48.0f);
    EXPECT_GT(chart->frame().width * chart->frame().height, 0.0f);
    test::ParagraphCanvas canvas;
    chart->onPaint(&canvas);
    EXPECT_EQ(canvas.Texts(), std::vector<std::string>{"No data"}) << "the empty chart says so";

    const int builds = f.builds;
    f.page.draft->listeners.at("input_stats_snapshot")(PassedOn{
        "input_stats_snapshot", {{"today_stats", {{"key_total", 42}}}, {"key_top", {{{"key", "A"}, {"count", 4}}}}}});
    EXPECT_EQ(f.builds, builds) << "the answer fills the page shown, without a rebuild";
    EXPECT_EQ(heat->counts.at("A"), 4);
    bool filled = false;
    for (const auto& text : test::All<lumo::Text>(root))
        filled = filled || (text->text() == "42" && text->fontSize() == 25);
    EXPECT_TRUE(filled);
}

TEST(InputStatsPage, ResetTodayAsksFirst) {
    test::PagesFixture f("/input_stats");
    f.ShowShell();
    const auto reset = StatsShellButton(f.root, "Reset Today");
    ASSERT_TRUE(reset);
    f.Tap(*reset);
    EXPECT_TRUE(f.Actions().empty()) << "nothing before the confirmation";
    const auto confirm = StatsShellButton(f.window.root, "Confirm");
    ASSERT_TRUE(confirm) << "a confirmation dialog";
    f.Tap(*confirm);
    ASSERT_EQ(f.Actions(), std::vector<std::string>{"reset_input_stats"});
    EXPECT_EQ(f.posted->back(), SettingsCommand(NativeCommand{ResetInputStatsToday{}}));
}

}  // namespace
}  // namespace quorv::settings
