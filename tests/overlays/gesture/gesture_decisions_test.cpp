#include "overlays/gesture/gesture_decisions.h"

#include <gtest/gtest.h>

#include "app/config/config_manager.h"
#include "app/i18n/language_manager.h"
#include "overlays/gesture/gesture_surface.h"
#include "tests/lumo/widgets/label_fit.h"
#include "tests/support/loaded_resources.h"
#include "tests/app/config/mistyped_config.h"

namespace quorv {
namespace {

class GestureSettingsTest : public ::testing::Test {
protected:
    ConfigManager config_;
};

TEST_F(GestureSettingsTest, ValuesAreClampedAndBadKindsGiveDefaults) {
    config_.Set("", {{"gesture", {{"width", 0}, {"color", 5}, {"match_color", "#zzz"}, {"result_position", "side"}}}});
    GestureSettings s = GestureSettings::Read(config_);
    EXPECT_EQ(s.width, 1.0f);
    EXPECT_EQ(s.color, lumo::Color::fromRgb(0x8b5cf6, 1.0f));
    EXPECT_EQ(s.matchColor, lumo::Color::fromRgb(0x10b981, 1.0f));
    EXPECT_EQ(s.resultPosition, ResultPosition::Middle);
    config_.Set("", {{"gesture", {{"width", 200}, {"result_position", "top"}}}});
    s = GestureSettings::Read(config_);
    EXPECT_EQ(s.width, 64.0f);
    EXPECT_EQ(s.resultPosition, ResultPosition::Top);
    config_.Set("", {{"gesture", {{"width", "wide"}, {"color", "#112233"}}}});
    s = GestureSettings::Read(config_);
    EXPECT_EQ(s.width, 4.0f);
    EXPECT_EQ(s.color, lumo::Color::fromRgb(0x112233, 1.0f));
}

TEST_F(GestureSettingsTest, EveryKeyMistypedReadsAsTheDefaults) {
    ASSERT_TRUE(config_.Set("", testing::MistypedConfig()));
    GestureSettings s;
    ASSERT_NO_THROW(s = GestureSettings::Read(config_));
    EXPECT_EQ(s.startDistance, 10);
    EXPECT_EQ(s.stationaryTimeoutMs, 1000);
    EXPECT_EQ(s.color, lumo::Color::fromRgb(0x8b5cf6, 1.0f));
    EXPECT_EQ(s.matchColor, lumo::Color::fromRgb(0x10b981, 1.0f));
    EXPECT_FALSE(s.addMode);
    EXPECT_TRUE(s.showTrail);
    EXPECT_TRUE(s.showResult);
    EXPECT_EQ(s.width, 4.0f);
    EXPECT_EQ(s.resultPosition, ResultPosition::Middle);
}

TEST_F(GestureSettingsTest, RangesAreTheSchemaRanges) {
    config_.Set("", {{"gesture", {{"start_distance", 500}, {"stationary_timeout", 60000}}}});
    GestureSettings s = GestureSettings::Read(config_);
    EXPECT_EQ(s.startDistance, 100);
    EXPECT_EQ(s.stationaryTimeoutMs, 5000);
    config_.Set("", {{"gesture", {{"start_distance", -3}, {"stationary_timeout", -1}}}});
    s = GestureSettings::Read(config_);
    EXPECT_EQ(s.startDistance, 1);
    EXPECT_EQ(s.stationaryTimeoutMs, 0) << "0: never cancelled";
}

TEST(GestureStroke, StoreStartThrottleAndStationary) {
    GestureStroke stroke;
    stroke.Begin({100, 100}, 1000, 8);
    auto o = stroke.AddPoint({105, 100}, 1001);
    EXPECT_FALSE(o.stored) << "under 8 px";
    o = stroke.AddPoint({107, 101}, 1002);
    EXPECT_FALSE(o.stored) << "7.07 px";
    o = stroke.AddPoint({108, 100}, 1002);
    EXPECT_TRUE(o.stored) << "8 px";
    EXPECT_TRUE(o.started) << "the start distance of 8 reached";
    EXPECT_FALSE(o.refresh);
    o = stroke.AddPoint({120, 101}, 1010);
    EXPECT_TRUE(o.stored);
    EXPECT_FALSE(o.refresh) << "within 16 ms of the start";
    o = stroke.AddPoint({121, 101}, 1019);
    EXPECT_FALSE(o.stored);
    EXPECT_TRUE(o.refresh) << "17 ms later";
    EXPECT_EQ(stroke.LastPoint(), (ScreenPoint{121, 101}));
    EXPECT_EQ(stroke.Trail().size(), 3u);

    EXPECT_EQ(stroke.StationaryRemaining(1500, 1000), 510u) << "counted from the last stored point";
    EXPECT_EQ(stroke.StationaryRemaining(2010, 1000), 0u);
    EXPECT_EQ(stroke.StationaryRemaining(9999, 0), 0u);
}

TEST(GestureStroke, StartNeedsTheStartDistance) {
    GestureStroke stroke;
    stroke.Begin({0, 0}, 0, 30);
    EXPECT_FALSE(stroke.AddPoint({10, 0}, 1).started);
    EXPECT_FALSE(stroke.AddPoint({20, 0}, 2).started);
    EXPECT_TRUE(stroke.AddPoint({30, 0}, 3).started);
    EXPECT_TRUE(stroke.Started());
}

TEST(GestureDecisions, TrailColourTable) {
    GestureSettings s;
    EXPECT_EQ(GestureTrailColor(true, true, s), s.matchColor);
    EXPECT_EQ(GestureTrailColor(true, false, s), s.color);
    EXPECT_EQ(GestureTrailColor(false, false, s), lumo::Color::fromRgb(0xF43F5E, 1.0f));
    s.addMode = true;
    EXPECT_EQ(GestureTrailColor(false, false, s), s.color);
}

TEST(GestureDecisions, CardPlacement) {
    const GestureRectI work{0, 0, 1280, 760};
    CardPlacement middle = PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Middle);
    EXPECT_FLOAT_EQ(middle.centerX, 640);
    EXPECT_FLOAT_EQ(middle.centerY, 380);
    EXPECT_FLOAT_EQ(middle.width, 256);
    EXPECT_FLOAT_EQ(PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Top).centerY, 168);
    EXPECT_FLOAT_EQ(PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Bottom).centerY, 592);
    const CardPlacement shortMonitor = PlaceResultCard({0, 100, 200, 200}, {0, 0}, 2.0f, ResultPosition::Bottom);
    EXPECT_FLOAT_EQ(shortMonitor.centerY, (100 + 144) / 2.0f) << "work.top + 72 s";
    EXPECT_FLOAT_EQ(shortMonitor.width, 68);
    const CardPlacement shifted = PlaceResultCard({1280, 0, 2560, 1000}, {-10, -20}, 1.0f, ResultPosition::Middle);
    EXPECT_FLOAT_EQ(shifted.centerX, 1930);
    EXPECT_FLOAT_EQ(shifted.centerY, 520);
}

TEST(GestureDecisions, AddModePathAndRegion) {
    EXPECT_EQ(AddModePath({{10, 50}, {20, 50}, {30, 50}}), "0,0 50,0 100,0");
    EXPECT_EQ(AddModePath({{0, 0}, {0, 3}, {0, 1}}), "0,0 0,100 0,33");
    EXPECT_EQ(AddModePath({{0, 0}, {1, 0}, {8, 0}}), "0,0 13,0 100,0") << "12.5 rounds away from zero";
    EXPECT_EQ(AddModePath({}), "");
    const GestureRectI region = StrokeRegion({10, 10}, {{10, 10}, {40, 5}}, {45, 8}, {60, 30});
    EXPECT_EQ(region, (GestureRectI{10, 5, 60, 30})) << "the release point is inside";
}

TEST(GestureDecisions, OverlayGrowsWithSpareAndStaysOnTheScreen) {
    const GestureRectI screen{0, 0, 1280, 799};
    struct Case {
        GestureRectI current;
        GestureRectI needed;
        GestureRectI expected;
        const char* why;
    };
    const Case cases[] = {
        {{}, {100, 100, 120, 110}, {50, 50, 170, 160}, "the first rectangle: the need with the margin"},
        {{50, 50, 170, 160}, {60, 60, 170, 160}, {50, 50, 170, 160}, "covered: unchanged"},
        {{50, 50, 170, 160}, {100, 100, 200, 110}, {50, 50, 250, 160}, "grows to the right only as far as needed"},
        {{50, 50, 170, 160}, {10, 100, 20, 110}, {0, 50, 170, 160}, "never past the screen's edge"},
        {{50, 50, 170, 160}, {1300, 900, 1400, 950}, {50, 50, 170, 160}, "a need off the screen changes nothing"},
        {{}, {-40, 780, 10, 820}, {0, 730, 60, 799}, "clipped to the screen"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GrowOverlayRect(c.current, c.needed, 50, screen), c.expected) << c.why;
    EXPECT_EQ(UniteRects({}, {1, 2, 3, 4}), (GestureRectI{1, 2, 3, 4}));
    EXPECT_EQ(UniteRects({0, 0, 10, 10}, {5, -5, 20, 5}), (GestureRectI{0, -5, 20, 10}));
}

// The card grows to its text, up to its limit: every action name and status of every shipped language is shown
// whole on a 1280 wide screen, or the card is at its limit (where the text ends in an ellipsis).
TEST(GestureDecisions, ResultCardFitsItsTextInEveryLanguage) {
    lumo::test::ScriptWidthText measurer;
    const GestureRectI work{0, 0, 1280, 760};
    EXPECT_FLOAT_EQ(PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Middle, 100).width, 256) << "short texts";
    EXPECT_FLOAT_EQ(PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Middle, 300).width, 332);
    EXPECT_FLOAT_EQ(PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Middle, 2000).width, kResultCardMaxWidth);
    EXPECT_FLOAT_EQ(PlaceResultCard({0, 0, 400, 300}, {0, 0}, 1.0f, ResultPosition::Middle, 2000).width, 368)
        << "the work area less 32";

    const test_support::LoadedResources resources;
    const nlohmann::json languages = nlohmann::json::parse(resources.Get(kBuiltinLanguageResource)->text());
    ASSERT_EQ(languages.size(), 10u);
    std::size_t texts = 0;
    for (const auto& table : languages) {
        std::vector<std::string> shown;
        for (const auto& [id, name] : table["actions"].items())
            shown.push_back(name.get<std::string>());
        for (const auto& [id, status] : table["gesture"].items())
            if (status.is_object())
                for (const auto& [key, text] : status.items())
                    shown.push_back(text.get<std::string>());
        for (const std::string& text : shown) {
            ++texts;
            const float width = GestureSurface::MeasureCardText(text, true, 1.0f);
            const CardPlacement card = PlaceResultCard(work, {0, 0}, 1.0f, ResultPosition::Middle, width);
            EXPECT_TRUE(width + 32 <= card.width || card.width == kResultCardMaxWidth)
                << LanguageCodeOf(table) << " \"" << text << "\" " << width << " in " << card.width;
        }
    }
    EXPECT_GT(texts, 850u);
}

}  // namespace
}  // namespace quorv
