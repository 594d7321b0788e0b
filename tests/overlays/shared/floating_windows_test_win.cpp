#include <windows.h>

#include <gtest/gtest.h>

#include "app/runtime/window_role_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/shared/capture_exclusion_win.h"
#include "overlays/shared/topmost_windows_win.h"

namespace quorv {
namespace {

// A shown top-level window of the test's own with a role: a floating one is topmost, as pins are.
class RoleWindow {
public:
    RoleWindow(WindowRole role, bool topmost, int x) {
        static const ATOM atom = [] {
            WNDCLASSEXW cls{};
            cls.cbSize = sizeof(cls);
            cls.lpfnWndProc = DefWindowProcW;
            cls.hInstance = GetModuleHandleW(nullptr);
            cls.lpszClassName = L"QuorvFloatingTestWindow";
            return RegisterClassExW(&cls);
        }();
        EXPECT_NE(atom, 0);
        window_ = CreateWindowExW(topmost ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : 0, L"QuorvFloatingTestWindow", L"",
                                  WS_POPUP, x, 40, 120, 90, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window_, nullptr);
        SetWindowRole(window_, role);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
    }
    ~RoleWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The test program's first window in front: Wine tells of no activation before the program has one. A pin's
// menu, which changes nothing for the raiser.
class FirstInFront {
public:
    FirstInFront() : menu_(WindowRole::PinMenu, true, 200) {
        SetForegroundWindow(menu_.get());
        EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == menu_.get(); }));
    }

private:
    RoleWindow menu_;
};

// Brings the window to the front and waits until the raiser has heard of the change.
bool FrontAndHeard(FloatingWindowRaiser& raiser, HWND window) {
    const int seen = raiser.ChangesSeen();
    SetForegroundWindow(window);
    return PumpUntil([&] { return raiser.ChangesSeen() > seen && GetForegroundWindow() == window; });
}

TEST(FloatingWindowRaiser, TheProgramsOwnSettingsWindowInFrontRaisesThePinsAndIsFollowedForAWhile) {
    FirstInFront first;
    FloatingWindowRaiser raiser(true);
    ASSERT_TRUE(raiser.Hooked());
    RoleWindow pin(WindowRole::Pin, true, 300);
    RoleWindow settings(WindowRole::Settings, false, 320);
    ASSERT_TRUE(FrontAndHeard(raiser, settings.get())) << "the system did not tell of the foreground change";
    EXPECT_GE(raiser.Raises(), 1) << "the pins stayed where the settings window came to the front";
    EXPECT_TRUE(raiser.Following());
    // The follow-up raises come on the timer, only while following.
    const int raised = raiser.Raises();
    EXPECT_TRUE(PumpUntil([&] { return raiser.Raises() > raised; }, 3000));
}

TEST(FloatingWindowRaiser, APinsMenuKeepsTheFrontItTook) {
    FirstInFront first;
    FloatingWindowRaiser raiser(true);
    RoleWindow pin(WindowRole::Pin, true, 300);
    RoleWindow settings(WindowRole::Settings, false, 320);
    ASSERT_TRUE(FrontAndHeard(raiser, settings.get()));
    RoleWindow menu(WindowRole::PinMenu, true, 340);
    const int raised = raiser.Raises();
    ASSERT_TRUE(FrontAndHeard(raiser, menu.get()));
    EXPECT_EQ(raiser.Raises(), raised);
    EXPECT_FALSE(raiser.Following()) << "the following of the earlier change goes on under the menu";
}

// Windows tells of the foreground by its own event, which Wine 8 does not raise: the changes are handed in.
TEST(FloatingWindowRaiser, WhereTopmostWindowsStayOnTopOnlyAnotherTopmostWindowRaisesThem) {
    FloatingWindowRaiser raiser(false);
    RoleWindow pin(WindowRole::Pin, true, 300);
    RoleWindow settings(WindowRole::Settings, false, 320);
    RoleWindow topmost(WindowRole::None, true, 340);
    raiser.OnForegroundChanged(settings.get());
    EXPECT_EQ(raiser.Raises(), 0);
    raiser.OnForegroundChanged(topmost.get());
    EXPECT_EQ(raiser.Raises(), 1);
    EXPECT_FALSE(raiser.Following()) << "no timer runs where the system keeps the order";
}

TEST(CaptureExclusion, TheAffinityIsReadBackNotTakenOnTrust) {
    RoleWindow pin(WindowRole::Pin, true, 300);
    // Whatever the system answers, the result is what the window's affinity reads afterwards.
    EXPECT_EQ(ExcludeFromCapture(pin.get()), ExcludedFromCapture(pin.get()));
    EXPECT_FALSE(ExcludeFromCapture(nullptr));
}

}  // namespace
}  // namespace quorv
