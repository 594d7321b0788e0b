#include "overlays/exclude/exclude_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/util/utils_window_win.h"
#include "input/hooks/window_probes_win.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"

namespace quorv {
namespace {

bool WaitFor(const std::function<bool()>& condition, DWORD milliseconds) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    while (!condition()) {
        if (GetTickCount64() > deadline) {
            return false;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        PumpMessages();
    }
    return true;
}

// The dialog with the configuration store and the tips kept in memory.
class TestExcludeFrame : public CExcludeFrame {
public:
    explicit TestExcludeFrame(ConfigManager& store) : CExcludeFrame(FallbackTexts(), store) {}

    nlohmann::json config = {{"global", {{"exclude", nlohmann::json::array()}}}};
    bool saveFails = false;
    std::vector<std::string> tips;

protected:
    ExclusionRuleHost RuleHost() const override {
        auto* self = const_cast<TestExcludeFrame*>(this);
        ExclusionRuleHost host;
        host.store.snapshot = [self] { return self->config; };
        host.store.merge = [self](const nlohmann::json& patch) { self->config.merge_patch(patch); };
        host.store.save = [self] { return !self->saveFails; };
        host.store.restore = [self](const nlohmann::json& whole) { self->config = whole; };
        host.store.applyToServices = [](const nlohmann::json&) {};
        host.store.applySettings = [] {};
        host.showTip = [self](const std::string& text) { self->tips.push_back(text); };
        return host;
    }
};

ActionContext NotepadTarget() {
    ActionContext target;
    target.windowTitle = L"Untitled - Notepad";
    target.windowClass = L"Notepad";
    target.processName = L"notepad.exe";
    target.processPath = L"C:\\windows\\notepad.exe";
    return target;
}

struct ExcludeFrameFixture : ::testing::Test {
    ConfigManager config;
    FeatureServices features;
    TestExcludeFrame frame{config};

    void SetUp() override { config.Set("", {{"general", {{"theme", "light"}}}}); }
    void TearDown() override {
        DestroyWindowIfValid(frame);
        PumpMessages();
    }
    // Opens the dialog; false when this machine gives the toolkit no popup.
    bool Open() {
        frame.Show(NotepadTarget(), features);
        PumpMessages();
        return frame.ToolkitWindow() != nullptr;
    }
    LPARAM Current() const { return reinterpret_cast<LPARAM>(frame.ToolkitWindow()); }
    bool CloseFocused() {
        auto close = frame.Content().close;
        return close && close->hasFocus();
    }
};

TEST_F(ExcludeFrameFixture, OpensAsATaskbarWindowWithTheDialogRole) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    wchar_t className[64] = {};
    GetClassNameW(frame.Handle(), className, 64);
    EXPECT_STREQ(className, L"Quorv_ExcludeFrame");
    HWND popup = frame.ToolkitWindow();
    EXPECT_EQ(GetWindowRole(popup), static_cast<int>(WindowRole::ExcludeDialog));
    EXPECT_EQ(GetWindowRole(frame.Handle()), static_cast<int>(WindowRole::ExcludeDialog));
    const LONG_PTR exStyle = GetWindowLongPtrW(popup, GWL_EXSTYLE);
    EXPECT_NE(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, 0);
    // Not topmost: asked for, but Wine 8 keeps the topmost bit of a window created topmost.
    EXPECT_TRUE(IsWindowVisible(popup));
    EXPECT_NE(SendMessageW(popup, WM_GETICON, ICON_BIG, 0), 0);
    RECT rect{};
    GetWindowRect(popup, &rect);
    const float scale = frame.Popup().Window()->scaleFactor();
    const RECT work = Utils::GetCursorWorkArea();
    const ExcludeDialogSize size = FitExcludeDialog(work.left, work.top, work.right, work.bottom, scale);
    EXPECT_EQ(rect.right - rect.left, size.pixelWidth);
    EXPECT_EQ(rect.bottom - rect.top, size.pixelHeight);
    EXPECT_EQ(rect.left, size.left);
    EXPECT_EQ(rect.top, size.top);
    EXPECT_TRUE(WaitFor([this] { return CloseFocused(); }, 5000)) << "the close button has the focus";
}

TEST_F(ExcludeFrameFixture, AChoiceWritesTheRuleAndCloses) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.SendMessage(kMsgExcludeChoice, 0, Current());
    EXPECT_FALSE(frame.IsWindow());
    EXPECT_EQ(frame.config["global"]["exclude"],
              nlohmann::json::parse(R"([{"type":"process","value":"notepad.exe"}])"));
    EXPECT_EQ(frame.tips, std::vector<std::string>{"Excluded Process: notepad.exe"});
}

TEST_F(ExcludeFrameFixture, AFailedSaveKeepsTheDialogOpen) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.saveFails = true;
    const nlohmann::json before = frame.config;
    frame.SendMessage(kMsgExcludeChoice, 1, Current());
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_NE(frame.ToolkitWindow(), nullptr);
    EXPECT_EQ(frame.config, before);
    EXPECT_EQ(frame.tips, std::vector<std::string>{"Failed to exclude Window: Untitled - Notepad"});
}

TEST_F(ExcludeFrameFixture, MessagesOfAReplacedWindowAreDropped) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const LPARAM old = Current();
    ASSERT_TRUE(Open());
    ASSERT_NE(Current(), old) << "a second open makes a new toolkit window";
    frame.SendMessage(kMsgExcludeChoice, 0, old);
    frame.SendMessage(kMsgExcludeChoice, 2, 0);
    frame.SendMessage(kMsgExcludeDrag, 0, old);
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_TRUE(frame.tips.empty());
    EXPECT_EQ(frame.config["global"]["exclude"], nlohmann::json::array());
    // An index beyond the three kinds does nothing either.
    frame.SendMessage(kMsgExcludeChoice, 3, Current());
    EXPECT_TRUE(frame.IsWindow());
    EXPECT_TRUE(frame.tips.empty());
}

TEST_F(ExcludeFrameFixture, AThemeSwitchRebuildsInPlaceWithTheCloseButtonFocused) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    HWND popup = frame.ToolkitWindow();
    RECT before{};
    GetWindowRect(popup, &before);
    const auto oldClose = frame.Content().close;
    config.Set("general.theme", "dark");
    // The theme timer looks every 500 ms; the deadline allows for a slow machine.
    EXPECT_TRUE(WaitFor([&] { return frame.Content().close != oldClose && CloseFocused(); }, 5000));
    EXPECT_EQ(frame.ToolkitWindow(), popup) << "the same window";
    RECT after{};
    GetWindowRect(popup, &after);
    EXPECT_TRUE(EqualRect(&before, &after));
    EXPECT_EQ(frame.Popup().Window()->root, frame.Content().root) << "no fade on a rebuild";
}

TEST_F(ExcludeFrameFixture, AltF4OnTheDialogClosesTheFrame) {
    if (!Open()) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    SendMessageW(frame.ToolkitWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(WaitFor([this] { return !frame.IsWindow(); }, 3000));
    EXPECT_EQ(frame.ToolkitWindow(), nullptr);
    // It opens again afterwards.
    ASSERT_TRUE(Open());
    EXPECT_TRUE(frame.IsWindow());
}

}  // namespace
}  // namespace quorv
