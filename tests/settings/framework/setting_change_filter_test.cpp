// Which setting-change broadcasts rebuild the settings window.
#include "settings/framework/setting_change_filter.h"

#include <gtest/gtest.h>

#include <string>

namespace quorv::settings {
namespace {

TEST(SettingChangeFilter, OnlyTheThemeAreaRebuilds) {
    struct Case {
        const wchar_t* area;
        bool rebuilds;
    };
    const Case cases[] = {
        {L"ImmersiveColorSet", true},
        {L"immersivecolorset", true},
        {L"", false},
        {L"Policy", false},
        {L"intl", false},
        {L"Environment", false},
        {L"TraySettings", false},
        {L"WindowsThemeElement", false},
        {L"ImmersiveColorSetX", false},
        {L"ImmersiveColor", false},
    };
    for (const Case& entry : cases)
        EXPECT_EQ(SettingChangeNeedsRebuild(entry.area), entry.rebuilds) << std::wstring(entry.area).size();
}

TEST(SettingChangeFilter, TheHighContrastSwitchRebuildsWhateverItsArea) {
    struct Case {
        std::uint32_t action;
        const wchar_t* area;
        bool rebuilds;
    };
    const Case cases[] = {
        {0x0043, L"", true},                   // SPI_SETHIGHCONTRAST
        {0x0043, L"WindowMetrics", true},      // the same, naming the metrics it changed with it
        {0x002F, L"", false},                  // SPI_SETWORKAREA
        {0x0000, L"ImmersiveColorSet", true},  // the theme, as before
        {0x0000, L"Policy", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SettingChangeNeedsRebuild(c.action, c.area), c.rebuilds) << c.action;
}

TEST(SettingChangeFilter, TheAreaIsReadUpToItsLimit) {
    EXPECT_TRUE(SettingAreaOf(nullptr).empty());
    EXPECT_EQ(SettingAreaOf(L"Policy"), L"Policy");
    const std::wstring longer(kSettingAreaReadLimit + 10, L'x');
    EXPECT_EQ(SettingAreaOf(longer.c_str()).size(), kSettingAreaReadLimit);
    EXPECT_FALSE(SettingChangeNeedsRebuild(SettingAreaOf(longer.c_str())));
}

}  // namespace
}  // namespace quorv::settings
