#include "overlays/tips/tips_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/util/startup_log_capture.h"
#include "input/hooks/window_probes_win.h"
#include "lumo/platform/win32_window.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/message_pump_win.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/show_tip_win.h"
#include "overlays/shared/theme_palette.h"

namespace quorv {
namespace {

constexpr DWORD kTipsExStyle = WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_LAYERED;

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

class FailingTimerTips : public CTipsFrame {
protected:
    bool ArmTimer(UINT_PTR, UINT) override { return false; }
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
    ConfigManager config;
    TipsWindow tips{config};
    CTipsFrame& frame = tips.Frame();

    void TearDown() override {
        tips.Destroy();
        PumpMessages();
    }
    HWND PopupWindow() {
        lumo::Win32Window* popup = frame.Popup().Window();
        return popup != nullptr ? static_cast<HWND>(popup->nativeHandle()) : nullptr;
    }
    // Shows a tip; false when this machine gives the toolkit no popup.
    bool Show(const std::string& text, int durationMs, const std::string& placement) {
        tips.ShowTip(text, durationMs, placement);
        return PopupWindow() != nullptr;
    }
};

TEST_F(TipsFixture, ATipsWindowIsItsOwnersAlone) {
    if (!Show("first", 5000, "center")) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    TipsWindow other{config};
    other.ShowTip("second", 5000, "bottom_right");
    EXPECT_NE(other.Frame().Handle(), frame.Handle());
    other.Destroy();
    EXPECT_FALSE(other.Frame().IsWindow());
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
    EXPECT_EQ(GetWindowRole(tips), static_cast<int>(WindowRole::Tips));
    HWND popup = PopupWindow();
    EXPECT_EQ(GetWindowRole(popup), static_cast<int>(WindowRole::Tips));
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
    std::shared_ptr<lumo::Widget> entrance = frame.Popup().Window()->root;
    ASSERT_NE(dynamic_cast<LumoEntrance*>(entrance.get()), nullptr);
    // A new render thread's first text takes seconds under Wine.
    EXPECT_TRUE(PumpUntil([&entrance] { return entrance->opacity >= 1.0f; }, 30000));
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
    CollectTexts(frame.Popup().Window()->root, texts);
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
        EXPECT_EQ(frame.Popup().Window(), nullptr);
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

TEST(TipsFrame, AHideTimerThatCannotBeSetEndsTheTip) {
    FailingTimerTips tips;
    ASSERT_NE(tips.Create(nullptr, nullptr, L"", WS_POPUP, kTipsExStyle), nullptr);
    testing_support::StartupLogCapture log;
    tips.Show("never stays", 3000, "center", ThemePalette::Of(false));
    EXPECT_FALSE(tips.IsWindow());
    EXPECT_EQ(tips.Popup().Window(), nullptr);
    PumpMessages();
}

TEST(TipsFrame, ShowingWithoutAWindowIsLogged) {
    CTipsFrame tips;
    testing_support::StartupLogCapture log;
    tips.Show("nowhere", 3000, "center", ThemePalette::Of(false));
    EXPECT_TRUE(log.Contains("[TipsFrame] LUMO display failed: the tips window does not exist"));
}

}  // namespace
}  // namespace quorv
