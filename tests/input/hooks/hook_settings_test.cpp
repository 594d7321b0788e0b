// The hooks' typed settings: read from a configuration document without ever throwing, and read
// again from the store only when a new snapshot was published.
#include "input/hooks/hook_settings.h"

#include <optional>

#include <gtest/gtest.h>

#include "app/config/config_manager.h"
#include "tests/app/config/mistyped_config.h"

namespace quorv {
namespace {

using nlohmann::json;

TEST(HookSettingsTest, PlainMovesAreWantedWhileAFeatureFollowsThem) {
    // Statistics off and no shake: nothing follows plain moves until a case turns a feature on.
    const auto quietWith = [](const json& patch) {
        json config{{"input_stats", {{"enabled", false}}}, {"find_mouse", {{"shake_enabled", false}}}};
        config.merge_patch(patch);
        return config;
    };
    struct Case {
        json config;
        bool wanted;
        bool followed;  // shown as they happen, not only counted
    };
    const Case cases[] = {
        {json::object(), true, false},  // the statistics follow moves by default, and only count them
        {quietWith(json::object()), false, false},
        {quietWith({{"find_mouse", {{"shake_enabled", true}}}}), true, true},
        {quietWith({{"find_mouse", {{"enabled", false}, {"shake_enabled", true}}}}), false, false},
        {quietWith({{"input_stats", {{"enabled", true}}}}), true, false},
        {quietWith({{"key_echo", {{"enabled", true}}}}), false, false},
        {quietWith({{"key_echo", {{"enabled", true}, {"show_mouse_move", true}}}}), true, true},
        {quietWith({{"key_echo", {{"enabled", false}, {"show_mouse_move", true}}}}), false, false},
        {quietWith({{"input_stats", {{"enabled", true}}}, {"find_mouse", {{"shake_enabled", true}}}}), true, true},
    };
    for (const Case& c : cases) {
        const HookSettings read = ReadHookSettings(c.config);
        EXPECT_EQ(read.pointerMovesWanted, c.wanted) << c.config.dump();
        EXPECT_EQ(read.pointerMovesFollowed, c.followed) << c.config.dump();
    }
}

TEST(HookSettingsTest, APlainMoveGoesToTheHubAtThePaceOfTheFeaturesThatFollowIt) {
    struct Case {
        const char* name;
        bool wanted;
        bool followed;
        bool spotlightShown;
        std::optional<MovePace> pace;
    };
    const Case cases[] = {
        {"nothing follows moves", false, false, false, std::nullopt},
        {"the spotlight follows the pointer", false, false, true, MovePace::Frame},
        {"the statistics alone count them", true, false, false, MovePace::Counting},
        {"the statistics, and the spotlight is shown", true, false, true, MovePace::Frame},
        {"the shake or the move echo", true, true, false, MovePace::Frame},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HookSettings settings;
        settings.pointerMovesWanted = c.wanted;
        settings.pointerMovesFollowed = c.followed;
        EXPECT_EQ(PlainMovePace(settings, c.spotlightShown), c.pace);
    }
}

TEST(HookSettingsTest, ReadsTypedValuesAndKeepsDefaultsForMissingOrMistypedOnes) {
    const HookSettings defaults;
    struct Case {
        const char* name;
        json config;
        HookSettings expected;
    };
    HookSettings allSet;
    allSet.gestureEnabled = false;
    allSet.gestureStartDistance = 25;
    allSet.selectionToolbarEnabled = true;
    allSet.altMoveEnabled = false;
    allSet.altVolumeEnabled = false;
    allSet.altVolumeStep = 5;
    allSet.altMuteClickEnabled = false;
    allSet.desktopIconToggleEnabled = true;
    allSet.taskbarShowDesktopEnabled = true;
    HookSettings converted;
    converted.gestureStartDistance = 12;
    HookSettings clamped;
    clamped.gestureStartDistance = 100;

    const Case cases[] = {
        {"empty document", json::object(), defaults},
        {"not an object", json::array({1, 2}), defaults},
        {"every value set",
         json{{"gesture", {{"enabled", false}, {"start_distance", 25}}},
              {"selection_toolbar", {{"enabled", true}}},
              {"general",
               {{"alt_move_enabled", false},
                {"alt_volume_enabled", false},
                {"alt_volume_step", 5},
                {"alt_mute_click_enabled", false},
                {"desktop_icon_toggle_enabled", true},
                {"taskbar_show_desktop_enabled", true}}}},
         allSet},
        {"mistyped values",
         json{{"gesture", {{"enabled", "no"}, {"start_distance", "far"}}},
              {"selection_toolbar", json::array({true})},
              {"general", {{"alt_move_enabled", 0}, {"alt_volume_step", nullptr}}}},
         defaults},
        {"a fraction is cut toward zero, a switch is not a number",
         json{{"gesture", {{"start_distance", 12.9}}}, {"general", {{"alt_volume_step", true}}}}, converted},
        {"a number beyond its range stops at its end", json{{"gesture", {{"start_distance", 5000}}}}, clamped},
    };
    for (const Case& c : cases) {
        const HookSettings read = ReadHookSettings(c.config);
        EXPECT_EQ(read.gestureEnabled, c.expected.gestureEnabled) << c.name;
        EXPECT_EQ(read.gestureStartDistance, c.expected.gestureStartDistance) << c.name;
        EXPECT_EQ(read.selectionToolbarEnabled, c.expected.selectionToolbarEnabled) << c.name;
        EXPECT_EQ(read.altMoveEnabled, c.expected.altMoveEnabled) << c.name;
        EXPECT_EQ(read.altVolumeEnabled, c.expected.altVolumeEnabled) << c.name;
        EXPECT_EQ(read.altVolumeStep, c.expected.altVolumeStep) << c.name;
        EXPECT_EQ(read.altMuteClickEnabled, c.expected.altMuteClickEnabled) << c.name;
        EXPECT_EQ(read.desktopIconToggleEnabled, c.expected.desktopIconToggleEnabled) << c.name;
        EXPECT_EQ(read.taskbarShowDesktopEnabled, c.expected.taskbarShowDesktopEnabled) << c.name;
    }
}

TEST(HookSettingsTest, EveryKeyMistypedReadsAsTheDefaults) {
    HookSettings read;
    ASSERT_NO_THROW(read = ReadHookSettings(testing::MistypedConfig()));
    const HookSettings defaults;
    EXPECT_EQ(read.gestureEnabled, defaults.gestureEnabled);
    EXPECT_EQ(read.gestureStartDistance, defaults.gestureStartDistance);
    EXPECT_EQ(read.selectionToolbarEnabled, defaults.selectionToolbarEnabled);
    EXPECT_EQ(read.altMoveEnabled, defaults.altMoveEnabled);
    EXPECT_EQ(read.altVolumeEnabled, defaults.altVolumeEnabled);
    EXPECT_EQ(read.altVolumeStep, defaults.altVolumeStep);
    EXPECT_EQ(read.altMuteClickEnabled, defaults.altMuteClickEnabled);
    EXPECT_EQ(read.desktopIconToggleEnabled, defaults.desktopIconToggleEnabled);
    EXPECT_EQ(read.taskbarShowDesktopEnabled, defaults.taskbarShowDesktopEnabled);
    EXPECT_TRUE(read.pointerMovesWanted) << "the statistics' default";
    EXPECT_FALSE(read.pointerMovesFollowed) << "the shake and the move echo are off by default";
}

TEST(HookSettingsTest, TheAltShortcutsAskByKey) {
    HookSettings settings;
    settings.altMoveEnabled = false;
    settings.taskbarShowDesktopEnabled = true;
    settings.altVolumeStep = 7;
    EXPECT_FALSE(settings.GeneralBool(kAltMoveKey, true));
    EXPECT_TRUE(settings.GeneralBool(kTaskbarShowDesktopKey, false));
    EXPECT_TRUE(settings.GeneralBool("unknown_key", true));
    EXPECT_EQ(settings.GeneralInt(kAltVolumeStepKey, 2), 7);
    EXPECT_EQ(settings.GeneralInt("unknown_key", 3), 3);
}

TEST(HookSettingsTest, TheCacheFollowsEveryPublishedChange) {
    ConfigManager config;
    HookSettingsCache cache;
    EXPECT_TRUE(cache.Current(config).gestureEnabled);  // nothing loaded yet: the defaults

    ASSERT_TRUE(config.Set("", json{{"gesture", {{"enabled", false}, {"start_distance", 30}}}}));
    EXPECT_FALSE(cache.Current(config).gestureEnabled);
    EXPECT_EQ(cache.Current(config).gestureStartDistance, 30);

    ASSERT_TRUE(config.Set("gesture.enabled", true));
    EXPECT_TRUE(cache.Current(config).gestureEnabled);
    ASSERT_TRUE(config.Merge(json{{"gesture", {{"start_distance", 40}}}}));
    EXPECT_EQ(cache.Current(config).gestureStartDistance, 40);
    ASSERT_TRUE(config.Merge(json{{"gesture", {{"enabled", "mistyped"}}}}));
    EXPECT_TRUE(cache.Current(config).gestureEnabled);
}

}  // namespace
}  // namespace quorv
