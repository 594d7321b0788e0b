#include "overlays/selection/selection_toolbar_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/util/startup_log_capture.h"
#include "app/util/text_conversion.h"
#include "input/hooks/hook_messages.h"
#include "input/hooks/window_role.h"
#include "lumo/platform/win32_window.h"
#include "overlays/hub/interaction_frame_win.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/selection/selection_toolbar_widgets.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

struct RunRecord {
    std::string script;
    ActionContext context;
};

nlohmann::json ToolbarConfig(bool withActions = true) {
    nlohmann::json config = {
        {"selection_toolbar",
         {{"enabled", true},
          {"buttons",
           {{{"action", "first"}, {"enabled", true}, {"icon", "copy"}},
            {{"action", "second"}, {"enabled", true}, {"icon", "no-such-icon"}},
            {{"action", "gone"}, {"enabled", true}}}}}},
    };
    if (withActions) {
        config["actions"] = {{{"name", "first"}, {"script", "return 1"}}, {{"name", "second"}, {"script", "return 2"}}};
    }
    return config;
}

struct ToolbarControllerFixture : ::testing::Test {
    std::vector<RunRecord> runs;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch;
    ConfigManager store;
    const test_support::LoadedResources resources;
    SelectionToolbarController frame{store,
                                     resources,
                                     [this](const std::string& script, const ActionContext& context) {
                                         runs.push_back({script, context});
                                     },
                                     FallbackTexts(),
                                     dispatch.ui(),
                                     toolkit};
    const POINT point{400, 300};

    void SetUp() override {
        store.Set("", ToolbarConfig());
        ASSERT_NE(frame.EnsureWindow(), nullptr);
    }
    void TearDown() override {
        if (frame.Window().IsWindow()) {
            frame.Window().DestroyWindow();
        }
        PumpMessages();
    }
    // Shows the toolbar; false when this machine has no toolkit popup.
    bool Show(const std::string& text, POINT at) {
        frame.ShowTextToolbar(text, at);
        return frame.IsShown();
    }
    HWND PopupWindow() { return static_cast<HWND>(frame.Popup().NativeWindow()); }
};

TEST_F(ToolbarControllerFixture, ShowsOneButtonPerEnabledActionNearThePoint) {
    if (!Show("", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    EXPECT_EQ(frame.ButtonActions(), (std::vector<std::string>{"first", "second", "gone"}));
    EXPECT_EQ(GetPropW(PopupWindow(), kWindowRoleProperty),
              reinterpret_cast<HANDLE>(static_cast<INT_PTR>(WindowRole::SelectionToolbar)));
    EXPECT_FALSE(IsWindowVisible(frame.Window().Handle())) << "the host window itself never shows";
    EXPECT_NE(GetWindowLongPtrW(PopupWindow(), GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0) << "the toolbar takes no focus";
    const RECT card = frame.ToolbarRect();
    EXPECT_EQ(card.right - card.left, 3 * 34 + 2 * 2 + 12);
    EXPECT_EQ(card.bottom - card.top, 46);
    EXPECT_LE(card.left, point.x);
    EXPECT_GE(card.right, point.x);
    EXPECT_EQ(card.top, point.y + 30) << "below the point";
    RECT window{};
    ASSERT_TRUE(GetWindowRect(PopupWindow(), &window));
    EXPECT_EQ(window.top, card.top - 40) << "room for the tooltip above the card";
    EXPECT_EQ(window.right - window.left, 240);
}

TEST_F(ToolbarControllerFixture, NoEnabledButtonMeansNoPopup) {
    store.Set("", {{"selection_toolbar", {{"buttons", {{{"action", "x"}, {"enabled", false}}}}}}});
    frame.ShowTextToolbar("text", point);
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_FALSE(frame.IsShown());
    EXPECT_TRUE(frame.ButtonActions().empty());
}

TEST_F(ToolbarControllerFixture, AButtonRunsItsActionWithTheToolbarsTextAndPoint) {
    for (const std::string text : {"", "picked words"}) {
        runs.clear();
        if (!Show(text, point)) {
            GTEST_SKIP() << "no toolkit popup here";
        }
        const std::uint64_t generation = frame.Generation();
        frame.OnButton(1, generation);
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].script, "return 2");
        EXPECT_EQ(runs[0].context.selectedText, Utf8ToWide(text)) << "the toolbar's text, empty when none was copied";
        EXPECT_EQ(runs[0].context.pointerStart, (ScreenPoint{point.x, point.y}));
        EXPECT_EQ(runs[0].context.pointerEnd, (ScreenPoint{point.x, point.y}));
        EXPECT_FALSE(frame.IsShown()) << "a button closes the toolbar";
        EXPECT_EQ(frame.Popup().Window(), nullptr);
        EXPECT_GT(frame.Generation(), generation);
        EXPECT_TRUE(frame.Window().IsWindow()) << "the host window stays";
    }
}

TEST_F(ToolbarControllerFixture, AButtonOfAReplacedToolbarDoesNothing) {
    if (!Show("old", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const std::uint64_t old = frame.Generation();
    ASSERT_TRUE(Show("new", {600, 400}));
    EXPECT_GT(frame.Generation(), old);
    frame.OnButton(0, old);
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(frame.IsShown()) << "the newer toolbar stays";
    frame.OnButton(7, frame.Generation());
    EXPECT_TRUE(runs.empty()) << "an index past the buttons";
    EXPECT_TRUE(frame.IsShown());
    frame.OnButton(0, frame.Generation());
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].context.selectedText, L"new");
    EXPECT_EQ(runs[0].context.pointerEnd, (ScreenPoint{600, 400}));
}

TEST_F(ToolbarControllerFixture, EscapeClosesOnlyTheToolbarItCameFrom) {
    if (!Show("old", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const std::uint64_t old = frame.Generation();
    ASSERT_TRUE(Show("new", point));
    frame.OnDismiss(old);
    EXPECT_TRUE(frame.IsShown()) << "an Escape of the replaced toolbar";
    frame.OnDismiss(frame.Generation());
    EXPECT_FALSE(frame.IsShown());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(frame.Window().IsWindow()) << "the host window stays";
}

TEST_F(ToolbarControllerFixture, ADeletedActionIsLoggedAndClosesTheToolbar) {
    testing_support::StartupLogCapture log;
    if (!Show("x", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    frame.OnButton(2, frame.Generation());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(log.Contains("[SelectionToolbar] Action 'gone' not found")) << log.Text();
    EXPECT_FALSE(frame.IsShown());

    store.Set("", ToolbarConfig(false));
    ASSERT_TRUE(Show("x", point));
    frame.OnButton(0, frame.Generation());
    EXPECT_TRUE(runs.empty());
    EXPECT_TRUE(log.Contains("[SelectionToolbar] Action 'first' not found")) << "no \"actions\" at all";
}

TEST_F(ToolbarControllerFixture, CloseFromAnotherThreadIsHandedToTheWindowAndKeepsTheFrame) {
    if (!Show("x", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    std::thread([this] { frame.Close(); }).join();
    EXPECT_TRUE(frame.IsShown()) << "only posted";
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsShown(); }));
    EXPECT_TRUE(frame.Window().IsWindow());
    ASSERT_TRUE(Show("again", point)) << "the toolbar shows again after a close";
    frame.Window().DestroyWindow();
    EXPECT_EQ(frame.Popup().Window(), nullptr) << "the host window's end takes the popup down";
    EXPECT_TRUE(frame.ButtonActions().empty());
    EXPECT_EQ(frame.ToolbarRect().right, 0);
}

TEST_F(ToolbarControllerFixture, AClickOnAButtonPostsItsCommand) {
    if (!Show("clicked", point)) {
        GTEST_SKIP() << "no toolkit popup here";
    }
    const RECT card = frame.ToolbarRect();
    // The first button: the card's padding of 6 plus half a button.
    const POINT at{card.left + 6 + 17, card.top + 6 + 17};
    RECT window{};
    GetWindowRect(PopupWindow(), &window);
    const LPARAM client = MAKELPARAM(at.x - window.left, at.y - window.top);
    // The popup lays its buttons out on its render thread, and a click that comes before hits nothing: the
    // click is given again until one runs the button's action.
    bool ran = false;
    for (int attempt = 0; attempt < 10 && !ran; ++attempt) {
        PostMessageW(PopupWindow(), WM_MOUSEMOVE, 0, client);
        PostMessageW(PopupWindow(), WM_LBUTTONDOWN, MK_LBUTTON, client);
        PostMessageW(PopupWindow(), WM_LBUTTONUP, 0, client);
        ran = PumpUntil([&] { return !runs.empty(); }, 2000);
    }
    ASSERT_TRUE(ran);
    EXPECT_EQ(runs[0].script, "return 1");
    EXPECT_EQ(runs[0].context.selectedText, L"clicked");
}

// The hub with the real toolbar connected: keys and clicks outside close it, clicks on it do not.
struct HubTestHost : InteractionHubHost {
    bool IsPaused() const override { return false; }
    bool IsScreenshotBusy() const override { return false; }
};

TEST(SelectionToolbarInTheHub, AnyKeyOrAClickOutsideClosesItAndAClickInsideKeepsIt) {
    const test_support::LoadedResources resources;
    nlohmann::json config = ToolbarConfig();
    config["global"] = {{"ignore_fullscreen", false}};
    ConfigManager store;
    store.Set("", config);
    HubTestHost host;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    SelectionToolbarFeature feature(store, resources, nullptr, FallbackTexts(), dispatch.ui(), toolkit, nullptr);
    SelectionToolbarController& toolbar = feature.controller;
    CInteractionFrame hub{store};
    hub.SetHost(&host);
    hub.Connect({.selectionToolbar = &feature});
    ASSERT_TRUE(hub.Create());
    feature.ShowForSelection({400, 300});
    if (!toolbar.IsShown()) {
        feature.DestroyWindow();
        hub.DestroyWindows();
        GTEST_SKIP() << "no toolkit popup here";
    }
    HWND window = hub.Handle();
    auto click = [window](POINT at) {
        SendMessageW(window, kHookMsgMouse, WM_LBUTTONDOWN, static_cast<LPARAM>(PackPoint(at.x, at.y)));
    };
    const RECT card = toolbar.ToolbarRect();
    click({card.left + 10, card.top + 10});
    EXPECT_TRUE(toolbar.IsShown()) << "a click on the card keeps it";
    click({card.left - 5, card.top + 10});
    EXPECT_FALSE(toolbar.IsShown()) << "a click beside the card closes it";

    toolbar.ShowTextToolbar("", {400, 300});
    ASSERT_TRUE(toolbar.IsShown());
    SendMessageW(window, kHookMsgKey, kMsgKeyDown, static_cast<LPARAM>(PackKeyEvent(0x41, 0, 0)));
    EXPECT_FALSE(toolbar.IsShown()) << "any key-down closes it";
    feature.DestroyWindow();
    hub.DestroyWindows();
    PumpMessages();
}

// The hub's selection message shows the toolbar at its point, with the selected text copied first only
// when the settings ask for it (no copier: the "nothing selected" text).
TEST(SelectionToolbarFeatureTest, ASelectionShowsTheToolbarWithTheTextCopiedWhenAsked) {
    const test_support::LoadedResources resources;
    TestUiDispatchWindow dispatch;
    struct Case {
        const char* name;
        bool autoCopy;
        bool copier;
        std::string text;
        int copies;
    } cases[] = {{"auto-copy off (the default)", false, true, "", 0},
                 {"auto-copy on", true, true, "picked words", 1},
                 {"auto-copy on, no copier", true, false, std::string(Utils::kNoSelectedText), 0}};
    for (const Case& c : cases) {
        nlohmann::json config = ToolbarConfig();
        if (c.autoCopy)  // off by default
            config["selection_toolbar"]["auto_copy_to_tempstr"] = true;
        ConfigManager store;
        store.Set("", config);
        std::atomic<int> copies{0};
        SelectionToolbarFeature::SelectedTextCopy copy;
        if (c.copier)
            copy = [&copies] {
                ++copies;
                return std::string("picked words");
            };
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        SelectionToolbarFeature feature(store, resources, nullptr, FallbackTexts(), dispatch.ui(), toolkit, copy);
        CInteractionFrame hub{store};
        hub.Connect({.selectionToolbar = &feature});
        ASSERT_TRUE(hub.Create()) << c.name;
        SendMessageW(hub.Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(420, 310)), 0);
        // The copy runs on a worker; the toolbar follows from the UI thread.
        PumpUntil([&] { return copies == c.copies && feature.controller.IsShown(); });
        EXPECT_EQ(copies, c.copies) << c.name;
        EXPECT_TRUE(feature.controller.Window().IsWindow()) << c.name << ": the selection makes the window";
        if (feature.controller.IsShown()) {
            EXPECT_EQ(feature.controller.SelectedText(), c.text) << c.name;
            EXPECT_EQ(feature.controller.Anchor().x, 420) << c.name;
            EXPECT_EQ(feature.controller.Anchor().y, 310) << c.name;
        }
        feature.DestroyWindow();
        hub.DestroyWindows();
        PumpMessages();
    }
}

// The copy waits for the foreground program's answer: it runs off the UI thread, which goes on meanwhile, and a
// selection made while it runs starts no second copy.
TEST(SelectionToolbarFeatureTest, TheCopyRunsOffTheUiThreadWhichGoesOnMeanwhile) {
    const test_support::LoadedResources resources;
    TestUiDispatchWindow dispatch;
    nlohmann::json config = ToolbarConfig();
    config["selection_toolbar"]["auto_copy_to_tempstr"] = true;
    ConfigManager store;
    store.Set("", config);
    std::promise<void> release;
    const std::shared_future<void> released = release.get_future().share();
    std::atomic<DWORD> copyThread{0};
    std::atomic<int> copies{0};
    SelectionToolbarFeature::SelectedTextCopy copy = [&] {
        copyThread = GetCurrentThreadId();
        ++copies;
        released.wait_for(std::chrono::seconds(10));  // the program is slow to answer
        return std::string("picked words");
    };
    ToolkitApplication toolkit;
    SelectionToolbarFeature feature(store, resources, nullptr, FallbackTexts(), dispatch.ui(), toolkit, copy);
    CInteractionFrame hub{store};
    hub.Connect({.selectionToolbar = &feature});
    ASSERT_TRUE(hub.Create());
    SendMessageW(hub.Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(420, 310)), 0);
    bool uiRan = false;
    ASSERT_TRUE(dispatch.ui().PostToUi([&] { uiRan = true; }));
    EXPECT_TRUE(PumpUntil([&] { return uiRan && copies == 1; }));
    EXPECT_NE(copyThread.load(), GetCurrentThreadId());
    SendMessageW(hub.Handle(), kHookMsgTextSelected, static_cast<WPARAM>(PackPoint(430, 320)), 0);
    release.set_value();
    if (PumpUntil([&] { return feature.controller.IsShown(); })) {
        EXPECT_EQ(feature.controller.SelectedText(), "picked words");
        EXPECT_EQ(feature.controller.Anchor().x, 420);
    }
    EXPECT_EQ(copies, 1);
    feature.DestroyWindow();
    hub.DestroyWindows();
    PumpMessages();
}


// The toolbar's switches make and remove its window: either the toolbar or the double Ctrl+C keeps it.
TEST(SelectionToolbarFeatureTest, TheSwitchesMakeAndRemoveTheWindow) {
    const test_support::LoadedResources resources;
    TestUiDispatchWindow dispatch;
    ConfigManager store;
    store.Set("", ToolbarConfig());
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    SelectionToolbarFeature feature(store, resources, nullptr, FallbackTexts(), dispatch.ui(), toolkit, nullptr);
    const struct {
        bool enabled;
        bool doubleCtrlC;
        bool window;
    } rows[] = {{true, false, true}, {false, false, false}, {false, true, true}, {false, false, false}};
    for (const auto& row : rows) {
        store.Set("selection_toolbar.enabled", row.enabled);
        store.Set("selection_toolbar.double_ctrl_c_enabled", row.doubleCtrlC);
        feature.ApplySettings();
        EXPECT_EQ(feature.controller.Window().IsWindow(), row.window) << row.enabled << row.doubleCtrlC;
    }
    feature.DestroyWindow();
    PumpMessages();
}

}  // namespace
}  // namespace quorv
