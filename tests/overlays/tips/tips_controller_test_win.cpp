#include "overlays/tips/tips_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/config/config_manager.h"
#include "app/runtime/tip_shower.h"
#include "app/runtime/window_role_win.h"
#include "app/util/startup_log_capture.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/window_provider_win.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/host/feature_window_test_api_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/lumo_popup_test_api.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

// An ordinary window under the tips (a user's program in front).
class BackgroundWindow : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD) override { return FALSE; }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestTipBackground"};
        return windowClass;
    }
};

// System timers that only record what they are asked (or refuse it all).
class TipTimers final : public FeatureTimers::Backend {
public:
    bool arm(std::uintptr_t id, unsigned milliseconds) override {
        armed.push_back({id, milliseconds});
        return works;
    }
    void kill(std::uintptr_t) override {}

    bool works = true;
    std::vector<std::pair<std::uintptr_t, unsigned>> armed;
};

void CollectTexts(const std::shared_ptr<lumo::Widget>& widget, std::vector<std::string>& texts) {
    if (!widget) {
        return;
    }
    if (auto* text = dynamic_cast<lumo::Text*>(widget.get())) {
        texts.push_back(text->text());
    }
    widget->forEachChild([&texts](const std::shared_ptr<lumo::Widget>& child) { CollectTexts(child, texts); });
}

struct TipsFixture : ::testing::Test {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    TipsController tips{config, dispatch.ui(), toolkit};
    FeatureWindow<TipsController>& frame = tips.Window();

    void TearDown() override {
        tips.Destroy();
        PumpMessages();
    }
    HWND PopupWindow() {
        lumo::Win32Window* popup = tips.Popup().Window();
        return popup != nullptr ? static_cast<HWND>(popup->nativeHandle()) : nullptr;
    }
    // Shows a tip; false when this machine gives the toolkit no popup.
    bool Show(const std::string& text, int durationMs, const std::string& placement) {
        tips.ShowTip(text, durationMs, placement);
        return PopupWindow() != nullptr;
    }
};

// Records the screen-reader notifications raised while it lives, in place of the system's.
struct Announcement {
    void* element;
    int kind;
    int processing;
    std::wstring text;
    std::wstring activity;
};
std::vector<Announcement> g_announcements;

HRESULT WINAPI RecordAnnouncement(lumo::uia::IRawElementProviderSimple* element, int kind, int processing, BSTR text,
                                  BSTR activity) {
    g_announcements.push_back({element, kind, processing, text ? text : L"", activity ? activity : L""});
    return S_OK;
}

TEST_F(TipsFixture, AShownTipIsReadOutByScreenReaders) {
    const lumo::AutomationEventCalls saved = lumo::automationEventCalls();
    lumo::automationEventCalls().raiseNotification = &RecordAnnouncement;
    g_announcements.clear();
    const bool shown = Show("Copied to clipboard", 2000, "bottom_right");
    const bool replaced = shown && Show("Second tip \xE2\x9C\x93", 2000, "bottom_right");
    lumo::automationEventCalls() = saved;
    if (!shown)
        GTEST_SKIP() << "no toolkit popup here";
    ASSERT_TRUE(replaced);
    ASSERT_EQ(g_announcements.size(), 2u);
    EXPECT_EQ(g_announcements[0].text, L"Copied to clipboard");
    EXPECT_EQ(g_announcements[1].text, L"Second tip \x2713");
    for (const Announcement& announcement : g_announcements) {
        EXPECT_EQ(announcement.kind, lumo::uia::kNotificationKindOther);
        EXPECT_EQ(announcement.processing, lumo::uia::kNotificationProcessingImportantMostRecent);
        EXPECT_EQ(announcement.activity, L"Quorv.Tip");
    }
    lumo::Win32Window* popup = tips.Popup().Window();
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(g_announcements[1].element,
              static_cast<lumo::uia::IRawElementProviderSimple*>(popup->automationElement()));
}

TEST_F(TipsFixture, WithoutTheSystemsNotificationsATipStillShows) {
    const lumo::AutomationEventCalls saved = lumo::automationEventCalls();
    lumo::automationEventCalls().raiseNotification = nullptr;  // as on Wine and older systems
    const bool shown = Show("No reader", 2000, "bottom_right");
    lumo::automationEventCalls() = saved;
    if (!shown)
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_TRUE(IsWindowVisible(PopupWindow()));
}

TEST_F(TipsFixture, ATipsWindowIsItsOwnersAlone) {
    if (!Show("first", 5000, "center")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    TipsController other{config, dispatch.ui(), toolkit};
    other.ShowTip("second", 5000, "bottom_right");
    EXPECT_NE(other.Window().Handle(), frame.Handle());
    other.Destroy();
    EXPECT_FALSE(other.Window().IsWindow());
    EXPECT_TRUE(frame.IsWindow()) << "destroying another tips window leaves this one's tip";
}

TEST_F(TipsFixture, ATipIsAClickThroughTopmostWindowWithTheTipsRole) {
    if (!Show("Copied to the clipboard", 5000, "bottom_right")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    HWND tips = frame.Handle();
    wchar_t className[64] = {};
    GetClassNameW(tips, className, 64);
    EXPECT_STREQ(className, L"Quorv_TipsFrame");
    EXPECT_EQ(GetWindowLongPtrW(tips, GWL_EXSTYLE) & 0x000800A8, 0x000800A8);
    EXPECT_EQ(GetWindowRole(tips), WindowRole::Tips);
    HWND popup = PopupWindow();
    EXPECT_EQ(GetWindowRole(popup), WindowRole::Tips);
    EXPECT_TRUE(IsWindowVisible(popup));
    const LONG_PTR exStyle = GetWindowLongPtrW(popup, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_TRANSPARENT, 0) << "clicks pass through";
    EXPECT_NE(exStyle & WS_EX_NOACTIVATE, 0);
    EXPECT_NE(exStyle & WS_EX_TOPMOST, 0);
}

TEST_F(TipsFixture, TheCardFadesIn) {
    if (!Show("Fading in", 60000, "center")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    std::shared_ptr<lumo::Widget> entrance = tips.Popup().Window()->root;
    ASSERT_NE(dynamic_cast<LumoEntrance*>(entrance.get()), nullptr);
    // A new render thread's first text takes seconds under Wine.
    EXPECT_TRUE(PumpUntil([&entrance] { return entrance->boxStyle().opacity >= 1.0f; }, 30000));
}

TEST_F(TipsFixture, ClicksPassThroughAndTheForegroundStays) {
    BackgroundWindow below;
    RECT rect{200, 150, 1000, 650};
    ASSERT_NE(below.Create(nullptr, &rect, L"below", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0), nullptr);
    SetForegroundWindow(below.Handle());
    PumpMessages();
    HWND foreground = GetForegroundWindow();
    if (!Show("Saved", 5000, "center")) {
        below.DestroyWindow();
        GTEST_SKIP() << "no toolkit popup here";
    }
    PumpMessages();
    EXPECT_EQ(GetForegroundWindow(), foreground) << "showing a tip takes no focus";
    RECT tip{};
    ASSERT_TRUE(GetWindowRect(PopupWindow(), &tip));
    const POINT middle{(tip.left + tip.right) / 2, (tip.top + tip.bottom) / 2};
    HWND hit = WindowFromPoint(middle);
    EXPECT_NE(GetAncestor(hit, GA_ROOT), PopupWindow()) << "the tip is not hit";
    if (PtInRect(&rect, middle)) {
        EXPECT_EQ(GetAncestor(hit, GA_ROOT), below.Handle()) << "the window below gets the click";
    }
    below.DestroyWindow();
}

TEST_F(TipsFixture, ASecondTipReplacesTheFirst) {
    if (!Show("first notice", 5000, "center")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    HWND first = PopupWindow();
    ASSERT_TRUE(Show("second notice", 5000, "center"));
    HWND second = PopupWindow();
    EXPECT_TRUE(IsWindowVisible(second));
    EXPECT_TRUE(first == second || !IsWindow(first)) << "one tips popup at a time";
    std::vector<std::string> texts;
    CollectTexts(tips.Popup().Window()->root, texts);
    EXPECT_EQ(texts, std::vector<std::string>{"second notice"});
}

TEST_F(TipsFixture, AOneMillisecondTipIsGoneAtOnce) {
    for (int duration : {0, 1}) {
        if (!Show("brief", duration, "fullscreen")) {
            GTEST_SKIP() << "no toolkit popup here";
        }
        HWND popup = PopupWindow();
        EXPECT_TRUE(PumpUntil([this] { return !frame.IsWindow(); }, 3000)) << duration;
        EXPECT_FALSE(IsWindow(popup)) << "the popup goes with the tips window";
        EXPECT_EQ(tips.Popup().Window(), nullptr);
    }
}

TEST_F(TipsFixture, TheTipHidesWhenItsTimeIsUp) {
    if (!Show("three tenths", 300, "bottom_right")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_TRUE(PumpUntil([this] { return !frame.IsWindow(); }, 5000));
    // The next tip makes the window again.
    if (Show("again", 5000, "bottom_right")) {
        EXPECT_TRUE(frame.IsWindow());
    }
}

TEST_F(TipsFixture, AHideTimerThatCannotBeSetEndsTheTip) {
    ASSERT_NE(frame.ensureWindow(), nullptr);
    TipTimers refusing;
    refusing.works = false;
    FeatureWindowTestApi::SetTimerBackend(frame, refusing);
    testing_support::StartupLogCapture log;
    EXPECT_FALSE(tips.ShowTip("never stays", 3000, "center"));
    FeatureWindowTestApi::RestoreTimerBackend(frame);
    if (log.Contains("[TipsFrame] tip shown at")) {
        EXPECT_TRUE(log.Contains("[TipsFrame] the hide timer could not be set"));
    }
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(tips.Popup().Window(), nullptr);
}

TEST_F(TipsFixture, TheTipEndsOnItsOwnTimerOnly) {
    ASSERT_NE(frame.ensureWindow(), nullptr);
    TipTimers timers;
    FeatureWindowTestApi::SetTimerBackend(frame, timers);
    if (!Show("on a timer", 2500, "center")) {
        FeatureWindowTestApi::RestoreTimerBackend(frame);
        GTEST_SKIP() << "no toolkit popup here";
    }
    ASSERT_EQ(timers.armed.size(), 1u);
    EXPECT_EQ(timers.armed[0].second, 2500u);
    const std::uintptr_t hide = timers.armed[0].first;
    SendMessageW(frame.Handle(), WM_TIMER, hide + 1, 0);
    EXPECT_TRUE(frame.IsWindow()) << "another timer's expiry leaves the tip";
    SendMessageW(frame.Handle(), WM_TIMER, hide, 0);
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(tips.Popup().Window(), nullptr) << "the lumo window goes with the host";
    FeatureWindowTestApi::RestoreTimerBackend(frame);
}

TEST_F(TipsFixture, AFailedShowIsLoggedAndEndsTheTipsWindow) {
    // No presenter can show the tip: the lumo window cannot be had.
    LumoPopupTestApi::ForcePresenter(tips.Popup(), PopupPresenter::None);
    testing_support::StartupLogCapture log;
    EXPECT_FALSE(tips.ShowTip("nowhere", 3000, "center"));
    LumoPopupTestApi::ForcePresenter(tips.Popup(), std::nullopt);
    EXPECT_TRUE(log.Contains("[TipsFrame] LUMO display failed: "));
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(tips.Popup().Window(), nullptr);
}

}  // namespace
}  // namespace quorv
