#include "overlays/shared/floating_window_rules.h"

#include <gtest/gtest.h>

#include "overlays/shared/theme_change_notice.h"

namespace quorv {
namespace {

TEST(FloatingRoles, PinsTheLongScreenshotAndTheQrCodeWindowFloat) {
    for (int number = 0; number <= static_cast<int>(WindowRole::Settings); ++number) {
        const auto role = static_cast<WindowRole>(number);
        const bool floating =
            role == WindowRole::Pin || role == WindowRole::LongScreenshot || role == WindowRole::QrCode;
        EXPECT_EQ(IsFloatingRole(role), floating) << WindowRoleName(role);
    }
}

TEST(FloatingRaise, FollowsEveryOtherWindowWhereTheSystemRestacksAndOnlyTopmostOnesElsewhere) {
    struct Case {
        const char* what;
        ForegroundFacts front;
        FloatingRaise onWine;
        FloatingRaise onWindows;
    };
    const Case cases[] = {
        {"no foreground window", {}, FloatingRaise::None, FloatingRaise::None},
        {"another program's window",
         {true, false, WindowRole::None, false},
         FloatingRaise::Follow,
         FloatingRaise::None},
        {"another program's topmost window",
         {true, false, WindowRole::None, true},
         FloatingRaise::Follow,
         FloatingRaise::Once},
        {"the program's settings",
         {true, true, WindowRole::Settings, false},
         FloatingRaise::Follow,
         FloatingRaise::None},
        {"the program's image editor",
         {true, true, WindowRole::ImageEditor, false},
         FloatingRaise::Follow,
         FloatingRaise::None},
        {"the program's exclusion dialog",
         {true, true, WindowRole::ExcludeDialog, false},
         FloatingRaise::Follow,
         FloatingRaise::None},
        {"a pin's menu", {true, true, WindowRole::PinMenu, true}, FloatingRaise::None, FloatingRaise::None},
        {"the tray menu", {true, true, WindowRole::TrayMenu, true}, FloatingRaise::None, FloatingRaise::None},
        {"the screenshot overlay",
         {true, true, WindowRole::Screenshot, true},
         FloatingRaise::None,
         FloatingRaise::None},
        {"a crop-lock", {true, true, WindowRole::CropLock, true}, FloatingRaise::None, FloatingRaise::None},
        {"a pin itself", {true, true, WindowRole::Pin, true}, FloatingRaise::None, FloatingRaise::None},
        {"the QR code window", {true, true, WindowRole::QrCode, true}, FloatingRaise::None, FloatingRaise::None},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DecideFloatingRaise(c.front, true), c.onWine) << c.what;
        EXPECT_EQ(DecideFloatingRaise(c.front, false), c.onWindows) << c.what;
    }
}

TEST(FloatingRaise, FollowsForFiveSecondsOftenAtFirst) {
    const struct {
        std::uint64_t age;
        std::optional<unsigned> next;
    } cases[] = {{0, 100u}, {999, 100u}, {1000, 500u}, {4999, 500u}, {5000, std::nullopt}, {60000, std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(NextFollowRaiseMs(c.age), c.next) << c.age;
}

TEST(FloatingCapture, HiddenOnlyWhenShownOverTheAreaAndNotLeftOutByTheSystem) {
    EXPECT_TRUE(HideForCapture(true, true, false));
    EXPECT_FALSE(HideForCapture(false, true, false)) << "already hidden";
    EXPECT_FALSE(HideForCapture(true, false, false)) << "elsewhere on the screen";
    EXPECT_FALSE(HideForCapture(true, true, true)) << "left out by the system";
}

TEST(FloatingCapture, TheSystemLeavesWindowsOutFromWindows10Version2004) {
    const struct {
        std::uint32_t major, build;
        bool offered;
    } cases[] = {{6, 9600, false}, {10, 18363, false}, {10, 19041, true}, {10, 22631, true}, {11, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(SystemExcludesFromCapture(c.major, c.build), c.offered) << c.major << "." << c.build;
}

TEST(ThemeChangeNotice, OnlyTheSettingChangeNamingTheColourSet) {
    const struct {
        unsigned message;
        const wchar_t* area;
        bool notice;
    } cases[] = {
        {kSettingChangeMessage, L"ImmersiveColorSet", true},
        {kSettingChangeMessage, L"immersivecolorset", true},
        {kSettingChangeMessage, L"ImmersiveColorSetX", false},
        {kSettingChangeMessage, L"ImmersiveColor", false},
        {kSettingChangeMessage, L"Environment", false},
        {kSettingChangeMessage, nullptr, false},
        {0x0015 /* the colour-change message */, L"ImmersiveColorSet", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsThemeChangeNotice(c.message, c.area), c.notice) << (c.area ? "text" : "none");
}

}  // namespace
}  // namespace quorv
