#include "overlays/keyecho/key_echo_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/commands/screenshot_start.h"
#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/util/startup_log_capture.h"
#include "lumo/core/animation.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/win32_window_test_api.h"
#include "overlays/keyecho/key_echo_paint.h"
#include "overlays/keyecho/key_echo_surface.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/lumo_popup.h"
#include "overlays/popup/lumo_popup_test_api.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/actions/commands/fake_screenshot_overlay.h"

namespace quorv {
namespace {

base::ManualSteadyClock keyEchoClock{5'000'000 * base::kNanosecondsPerMs};

// A controller whose surface hand-over, input method and keyboard are the test's.
class RecordingKeyEchoController : public KeyEchoController {
public:
    RecordingKeyEchoController(const ConfigManager& config, const ScreenshotOverlay& screenshotOverlay, UiPoster& ui,
                               ToolkitApplication& toolkit)
        : KeyEchoController(config, screenshotOverlay, FallbackTexts(), ui, toolkit,
                            {&keyEchoClock, [this] { return paused; }}) {}

    std::vector<KeyEchoEvent> events;
    std::vector<KeyEchoStyle> styles;
    std::set<int> held;
    bool imeReadable = true;
    bool imeNative = false;
    bool paused = false;
    bool failDelivery = false;
    bool toSurface = false;  // the events also reach the real surface

    std::vector<std::string> Labels() const {
        std::vector<std::string> labels;
        for (const KeyEchoEvent& e : events) {
            if (e.kind == KeyEchoEvent::kKey)
                labels.push_back(e.text);
        }
        return labels;
    }
    void Press(UINT vk, UINT scan) {
        OnKeyboardEvent(WM_KEYDOWN, vk, scan, 0);
        held.insert(static_cast<int>(vk));
    }
    void Release(UINT vk, UINT scan) {
        held.erase(static_cast<int>(vk));
        OnKeyboardEvent(WM_KEYUP, vk, scan, 0);
    }
    void Tap(UINT vk, UINT scan) {
        Press(vk, scan);
        Release(vk, scan);
    }
    using KeyEchoController::OnHideTimer;
    using KeyEchoController::OnInputMethodTimer;

protected:
    void Deliver(const KeyEchoEvent& event, const KeyEchoStyle& style) override {
        if (failDelivery)
            throw std::runtime_error("no surface");
        events.push_back(event);
        styles.push_back(style);
        if (toSurface)
            KeyEchoController::Deliver(event, style);
    }
    bool ReadInputMethod(bool& native) override {
        native = imeNative;
        return imeReadable;
    }
    bool CaretPoint(POINT& point) override {
        point = {300, 200};
        return true;
    }
    bool KeyHeld(int vk) override {
        const auto is = [&](int k) { return held.count(k) != 0; };
        switch (vk) {
            case VK_SHIFT:
                return is(VK_SHIFT) || is(VK_LSHIFT) || is(VK_RSHIFT);
            case VK_CONTROL:
                return is(VK_CONTROL) || is(VK_LCONTROL) || is(VK_RCONTROL);
            case VK_MENU:
                return is(VK_MENU) || is(VK_LMENU) || is(VK_RMENU);
            default:
                return is(vk);
        }
    }
};

// A window's surface that notes, for each frame it shows, whether the frame repainted a part alone and which.
class PresentRecorder final : public lumo::Surface {
public:
    struct Frame {
        bool partial = false;
        lumo::Rect region;
    };
    PresentRecorder(int width, int height) : inner_(lumo::Surface::createOffscreen(width, height)) {}

    bool Ready() const { return inner_ != nullptr; }
    std::vector<Frame> Frames() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }

    bool beginFrame() override { return inner_->beginFrame(); }
    bool endFrame() override { return inner_->endFrame(); }
    lumo::Canvas* canvas() override { return inner_->canvas(); }
    bool present() override {
        const bool shown = inner_->present();
        std::lock_guard<std::mutex> lock(mutex_);
        frames_.push_back({partial_, region_});
        region_ = {};
        return shown;
    }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    void resize(int width, int height) override { inner_->resize(width, height); }
    bool trimResources() override { return true; }
    lumo::SurfaceCapabilities capabilities() const override { return {false, true, true}; }
    void setPartialRedraw(bool enabled) override {
        partial_ = enabled;
        inner_->setPartialRedraw(enabled);
    }
    void setRedrawRegion(const lumo::Rect& pixels) override {
        region_ = pixels;
        inner_->setRedrawRegion(pixels);
    }
    lumo::SurfaceSnapshot snapshot() const override { return inner_->snapshot(); }

private:
    std::unique_ptr<lumo::Surface> inner_;
    bool partial_ = false;
    lumo::Rect region_;
    mutable std::mutex mutex_;
    std::vector<Frame> frames_;
};

constexpr UINT kScanShift = 0x2A, kScanCtrl = 0x1D, kScanA = 0x1E, kScanC = 0x2E, kScanH = 0x23, kScanI = 0x17;

struct KeyEchoControllerFixture : ::testing::Test {
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    // The main window's part: the posted calls run from the pump.
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    testing::FakeScreenshotOverlay screenshotOverlay;
    RecordingKeyEchoController frame{config, screenshotOverlay, dispatch.ui(), toolkit};

    void SetUp() override { Configure({}); }
    void TearDown() override {
        if (frame.Window().IsWindow())
            frame.Window().DestroyWindow();
        PumpMessages();
    }
    void Configure(nlohmann::json keyEcho) {
        keyEcho["enabled"] = true;
        config.Set("", {{"key_echo", keyEcho}, {"global", {{"ignore_fullscreen", false}}}});
    }
    bool PopupMissing() const { return frame.Window().IsWindow() && frame.Surface() == nullptr; }
};

TEST_F(KeyEchoControllerFixture, ALoneModifierEchoesOnReleaseAndShiftShapesTheLetter) {
    frame.Tap(VK_SHIFT, kScanShift);
    if (PopupMissing())
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"Shift"});
    frame.events.clear();
    frame.Press(VK_SHIFT, kScanShift);
    frame.OnKeyboardEvent(WM_KEYDOWN, VK_SHIFT, kScanShift, 0);  // auto-repeat keeps it pending
    frame.Tap('A', kScanA);
    frame.Release(VK_SHIFT, kScanShift);
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"A"});
    ASSERT_FALSE(frame.styles.empty());
    EXPECT_EQ(frame.styles[0].displayDurationMs, 3000);
    EXPECT_EQ(frame.PendingModifier(), 0u);
}

TEST_F(KeyEchoControllerFixture, ShortcutsAndOnlyShortcuts) {
    frame.Press(VK_CONTROL, kScanCtrl);
    frame.Tap('C', kScanC);
    frame.Release(VK_CONTROL, kScanCtrl);
    if (PopupMissing())
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"Ctrl + C"});

    Configure({{"only_shortcuts", true}});
    frame.events.clear();
    frame.Tap('A', kScanA);
    frame.Press(VK_SHIFT, kScanShift);
    frame.Tap('A', kScanA);
    frame.Release(VK_SHIFT, kScanShift);
    frame.Tap(VK_CONTROL, kScanCtrl);
    frame.Press(VK_CONTROL, kScanCtrl);
    frame.Tap('C', kScanC);
    frame.Release(VK_CONTROL, kScanCtrl);
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"Ctrl + C"});

    Configure({{"show_keyboard", false}});
    frame.events.clear();
    frame.Tap('A', kScanA);
    EXPECT_TRUE(frame.events.empty());
}

TEST_F(KeyEchoControllerFixture, MovesAreThinnedAndClicksCarryTheirButton) {
    Configure({{"show_mouse_move", true}});
    frame.OnMouseEvent(WM_MOUSEMOVE, {100, 100});
    if (PopupMissing())
        GTEST_SKIP() << "no toolkit popup here";
    keyEchoClock.AdvanceMs(10);
    frame.OnMouseEvent(WM_MOUSEMOVE, {110, 100});
    EXPECT_EQ(frame.events.size(), 1u) << "10 ms apart: one dot";
    keyEchoClock.AdvanceMs(30);
    frame.OnMouseEvent(WM_MOUSEMOVE, {120, 100});
    EXPECT_EQ(frame.events.size(), 2u) << "30 ms later: a second dot";
    frame.events.clear();
    frame.OnMouseEvent(WM_LBUTTONDOWN, {100, 100});
    frame.OnMouseEvent(WM_RBUTTONDOWN, {100, 100});
    frame.OnMouseEvent(WM_MBUTTONDOWN, {100, 100});
    frame.OnMouseEvent(WM_LBUTTONUP, {100, 100});
    ASSERT_EQ(frame.events.size(), 3u);
    EXPECT_EQ(frame.events[0].kind, KeyEchoEvent::kClick);
    EXPECT_EQ(frame.events[1].text, "right");
    EXPECT_EQ(frame.events[2].text, "middle");
    EXPECT_NE(frame.events[0].text, "right");
    const RECT& r = frame.FrameRect();
    EXPECT_FLOAT_EQ(frame.events[0].x, static_cast<float>(100 - r.left) / static_cast<float>(r.right - r.left));
}

TEST_F(KeyEchoControllerFixture, TheOverlayLiesOnTheMonitorOnePixelShortAndHidesOnItsTimer) {
    const RECT rect = frame.ShowOverlay({10, 10});
    if (PopupMissing() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({10, 10}, MONITOR_DEFAULTTONEAREST), &info));
    EXPECT_EQ(rect.left, info.rcMonitor.left);
    EXPECT_EQ(rect.right, info.rcMonitor.right);
    EXPECT_EQ(rect.bottom, info.rcMonitor.bottom - 1);
    EXPECT_TRUE(EqualRect(&rect, &frame.FrameRect()));
    // The window covers the part the echo draws on: with nothing yet, the style's anchor (4 %, 6 %) and room.
    RECT window{};
    ASSERT_TRUE(GetWindowRect(static_cast<HWND>(frame.Popup().Window()->nativeHandle()), &window));
    EXPECT_TRUE(EqualRect(&window, &frame.CommittedRect()));
    RECT inside{};
    EXPECT_TRUE(IntersectRect(&inside, &window, &rect) && EqualRect(&inside, &window)) << "on the monitor";
    const POINT anchor{rect.left + (rect.right - rect.left) * 4 / 100, rect.top + (rect.bottom - rect.top) * 6 / 100};
    EXPECT_TRUE(PtInRect(&window, anchor));
    EXPECT_LT((window.right - window.left) * (window.bottom - window.top),
              (rect.right - rect.left) * (rect.bottom - rect.top) / 4);
    EXPECT_TRUE(frame.IsShown());
    const auto first = frame.Surface();
    frame.ShowOverlay({20, 20});
    EXPECT_EQ(frame.Surface(), first) << "the same monitor keeps its surface";
    frame.OnHideTimer();
    EXPECT_FALSE(frame.IsShown());
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(frame.Popup().Window()->nativeHandle())));
    frame.ShowOverlay({20, 20});
    EXPECT_NE(frame.Surface(), first) << "a show after a hide starts with empty entries";
    EXPECT_EQ(&frame.Surface()->Sprites(), &first->Sprites()) << "and the store of the caps' rasters";
}

// Hidden, the overlay keeps its window a few seconds for a key soon after; then the window goes with its surfaces
// and render resources and the focused control's worker thread, and the next key makes them again.
TEST_F(KeyEchoControllerFixture, AHiddenOverlayLetsItsWindowGoAfterAWhileAndTheNextKeyMakesItAgain) {
    frame.Tap('A', kScanA);
    if (PopupMissing() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    const auto handle = [this] {
        return frame.Popup().Window() != nullptr ? static_cast<HWND>(frame.Popup().Window()->nativeHandle()) : nullptr;
    };
    const HWND kept = handle();
    EXPECT_TRUE(frame.FocusWorkerStarted()) << "a typed letter asks whether the focused control takes a password";
    frame.OnHideTimer();
    ASSERT_EQ(handle(), kept) << "kept for a show soon after";
    EXPECT_TRUE(frame.FocusWorkerStarted()) << "kept with the window";
    EXPECT_TRUE(frame.ReleasePending());
    frame.Tap('H', kScanH);
    EXPECT_TRUE(frame.IsShown());
    EXPECT_EQ(handle(), kept) << "a key soon after the hide shows the window kept";
    EXPECT_FALSE(frame.ReleasePending()) << "shown, nothing is let go";

    frame.OnHideTimer();
    testing_support::StartupLogCapture log;
    ASSERT_TRUE(PumpUntil([&] { return handle() == nullptr; }, 20000)) << "the hidden overlay kept its window";
    EXPECT_FALSE(IsWindow(kept));
    EXPECT_EQ(frame.Surface(), nullptr);
    EXPECT_FALSE(frame.ReleasePending());
    EXPECT_TRUE(frame.Window().IsWindow()) << "the host stays";
    EXPECT_TRUE(log.Contains("[KeyEcho] overlay window released")) << log.Text();
    EXPECT_FALSE(frame.FocusWorkerStarted()) << "the focused control's worker thread went with the window";

    frame.events.clear();
    frame.Tap('A', kScanA);
    EXPECT_TRUE(frame.IsShown());
    EXPECT_TRUE(frame.FocusWorkerStarted()) << "the next letter starts the worker again";
    ASSERT_NE(handle(), nullptr) << "the next key makes the window again";
    EXPECT_TRUE(IsWindowVisible(handle()));
    EXPECT_NE(frame.Surface(), nullptr);
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"a"});
}

// A window that came up over the shown overlay (another program's topmost window) is passed at the next key.
TEST_F(KeyEchoControllerFixture, TheNextKeyRaisesTheOverlayAboveAWindowThatCameUpOverIt) {
    frame.Tap('A', kScanA);
    if (PopupMissing() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    const HWND overlay = static_cast<HWND>(frame.Popup().Window()->nativeHandle());
    const auto above = [overlay](HWND other) {
        for (HWND w = GetWindow(overlay, GW_HWNDPREV); w != nullptr; w = GetWindow(w, GW_HWNDPREV)) {
            if (w == other)
                return true;
        }
        return false;
    };
    HWND other = CreateWindowExW(WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW, L"STATIC", L"over the echo",
                                 WS_POPUP | WS_VISIBLE, 20, 20, 60, 40, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    PumpMessages();
    ASSERT_TRUE(above(other)) << "the new window came up over the overlay";
    frame.Tap('H', kScanH);
    EXPECT_FALSE(above(other)) << "the overlay is raised again";
    EXPECT_TRUE(frame.IsShown());
    DestroyWindow(other);
}

// Where the overlay's window cannot be made, a key shows nothing and leaves the host and its state alone; the
// log hears of it once, and a later key that can have the window shows it.
TEST_F(KeyEchoControllerFixture, AnOverlayWindowThatCannotBeMadeShowsNothingIsLoggedOnceAndIsTriedAgain) {
    testing_support::StartupLogCapture log;
    LumoPopupTestApi::ForcePresenter(frame.Popup(), PopupPresenter::None);
    frame.Tap('A', kScanA);
    frame.Tap('H', kScanH);
    frame.OnMouseEvent(WM_LBUTTONDOWN, {100, 100});
    LumoPopupTestApi::ForcePresenter(frame.Popup(), std::nullopt);
    EXPECT_TRUE(frame.Window().IsWindow()) << "the host window stays";
    EXPECT_FALSE(frame.IsShown());
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_EQ(frame.Surface(), nullptr);
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(log.Count("[KeyEcho] the overlay window cannot be made"), 1u) << log.Text();
    EXPECT_FALSE(log.Contains("[KeyEcho] overlay failed")) << log.Text();

    frame.Tap('A', kScanA);
    if (frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_TRUE(frame.IsShown());
    EXPECT_EQ(frame.Labels(), std::vector<std::string>{"a"});
    EXPECT_TRUE(log.Contains("[KeyEcho] the overlay window can be made again")) << log.Text();
}

// A settled cap is blended from its raster while the overlay shows; once it hides nothing of the caps is
// kept, and the next show draws them again.
TEST_F(KeyEchoControllerFixture, TheCapsRastersGoWhenTheOverlayHides) {
    frame.toSurface = true;
    // A shortcut's cap, then a second one once the first has settled on the surface's clock (the events
    // reach the surface on its render thread).
    const auto settledShortcuts = [this] {
        const auto shortcut = [this] {
            frame.Press(VK_CONTROL, kScanCtrl);
            frame.Tap('C', kScanC);
            frame.Release(VK_CONTROL, kScanCtrl);
        };
        shortcut();
        if (PopupMissing())
            return false;
        if (!PumpUntil([this] { return !frame.Surface()->Scene().items.empty(); }))
            return false;
        keyEchoClock.AdvanceMs(400);
        shortcut();
        return true;
    };
    if (!settledShortcuts() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    const auto rasters = [this] { return frame.Surface()->Sprites().Size(); };
    ASSERT_TRUE(PumpUntil([&] { return rasters() > 0; })) << "the settled cap is drawn from its raster";
    frame.OnHideTimer();
    EXPECT_EQ(frame.Surface()->Sprites().Size(), 0u);
    EXPECT_EQ(frame.Surface()->Sprites().Bytes(), 0u);
    ASSERT_TRUE(settledShortcuts());
    EXPECT_TRUE(PumpUntil([&] { return rasters() > 0; })) << "a show after a hide makes them again";
}

// A key typed into a shown overlay changes one cap: the frames that show it hand over that part of the window,
// not all of it.
TEST_F(KeyEchoControllerFixture, AKeyPresentsThePartOfTheWindowItChanged) {
    frame.toSurface = true;
    frame.Tap('A', kScanA);
    if (PopupMissing() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    frame.OnHideTimer();  // the render thread has stopped: the window's surface can be replaced
    lumo::Win32Window& window = *frame.Popup().Window();
    auto recorder = std::make_unique<PresentRecorder>(std::max(window.clientWidth, 1), std::max(window.clientHeight, 1));
    ASSERT_TRUE(recorder->Ready());
    const PresentRecorder& presents = *recorder;
    lumo::Win32WindowTestApi(window).replaceSurface(std::move(recorder));
    frame.Tap('A', kScanA);
    ASSERT_TRUE(PumpUntil([&] { return !presents.Frames().empty(); })) << "the overlay shows again";
    const std::size_t shown = presents.Frames().size();
    frame.Tap('H', kScanH);
    const auto partOfTheWindow = [&] {
        const std::vector<PresentRecorder::Frame> frames = presents.Frames();
        const float area = static_cast<float>(window.clientWidth) * static_cast<float>(window.clientHeight);
        return std::any_of(frames.begin() + static_cast<std::ptrdiff_t>(std::min(shown, frames.size())), frames.end(),
                           [&](const PresentRecorder::Frame& f) {
                               return f.partial && !f.region.isEmpty() && f.region.width() * f.region.height() < area;
                           });
    };
    EXPECT_TRUE(PumpUntil(partOfTheWindow)) << "frames after the key: " << presents.Frames().size() - shown;
}

// The window grows as the typed word widens the caps' block, and holds all of it.
TEST_F(KeyEchoControllerFixture, TheWindowGrowsToHoldTheCaps) {
    frame.toSurface = true;
    frame.Tap('A', kScanA);
    if (PopupMissing() || frame.Popup().Window() == nullptr)
        GTEST_SKIP() << "no toolkit popup here";
    const RECT first = frame.CommittedRect();
    for (int i = 0; i < 40; ++i)
        frame.Tap('A', kScanA);
    ASSERT_EQ(frame.events.size(), 41u);
    // The same entries laid out here: a word of 25 letters and one of 16.
    KeyEchoEntries entries;
    for (const KeyEchoEvent& event : frame.events)
        entries.Add(event, 1, frame.styles.back().displayDurationMs);
    ASSERT_EQ(entries.groups.size(), 1u);
    ASSERT_EQ(entries.groups[0].labels.size(), 2u);
    const RECT& monitor = frame.FrameRect();
    const float scale = frame.Popup().Window()->scaleFactor();
    const float width = static_cast<float>(monitor.right - monitor.left) / scale;
    const float height = static_cast<float>(monitor.bottom - monitor.top) / scale;
    const KeyEchoStyle& style = frame.styles.back();
    const KeyCapFonts fonts(style.fontSize);
    const KeyEchoBlockLayout block = LayoutKeyEchoGroups(entries, style, fonts, width, height);
    const ScreenRect needed = KeyEchoScreenArea(KeyEchoPaintedArea(entries, style, fonts, block, width, height),
                                                {monitor.left, monitor.top, monitor.right, monitor.bottom}, scale);
    ASSERT_TRUE(needed.HasArea());
    EXPECT_LT(first.right, needed.right) << "the first window held the first cap alone";
    const auto holds = [&] {
        const RECT& r = frame.CommittedRect();
        return r.left <= needed.left && r.top <= needed.top && r.right >= needed.right && r.bottom >= needed.bottom;
    };
    EXPECT_TRUE(PumpUntil(holds)) << "the window grew to " << frame.CommittedRect().right << ", the caps reach "
                                  << needed.right;
    RECT window{};
    ASSERT_TRUE(GetWindowRect(static_cast<HWND>(frame.Popup().Window()->nativeHandle()), &window));
    EXPECT_TRUE(EqualRect(&window, &frame.CommittedRect()));
}

// Another window of the program whose frames come all the time (the settings window while a page enters, a
// tip fading): its render thread starts first, so it is the one that drives the animations no window owns.
class BusyWindow {
public:
    explicit BusyWindow(ToolkitApplication& toolkit) : popup_(toolkit) {
        owner_ = CreateWindowExW(0, L"STATIC", L"busy owner", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
        if (owner_ == nullptr || popup_.Create(owner_, WindowRole::Tips, true, 60) == nullptr)
            return;
        auto root = std::make_shared<lumo::Container>();
        root->bindAnimation(spin_);
        spin_.repeat = true;
        lumo::Win32Window* window = popup_.Window();
        if (!window->setBoundsAndRoot(600, 500, 40, 40, root))
            return;
        window->show();
        spin_.start();
        ready_ = true;
    }
    ~BusyWindow() {
        popup_.Destroy();
        if (owner_ != nullptr)
            DestroyWindow(owner_);
    }
    bool ready() const { return ready_; }

private:
    HWND owner_ = nullptr;
    LumoPopup popup_;
    lumo::AnimationController spin_{1000};
    bool ready_ = false;
};

// Typing with a restyle now and then while another window's frames run: the caps' animation runs on the key
// echo window's own frames only, so no other thread changes what its render thread draws, and the echo
// lives on and draws the caps.
TEST_F(KeyEchoControllerFixture, TheCapsAnimateOnTheirOwnWindowsFramesWhileAnotherWindowRuns) {
    BusyWindow busy(toolkit);
    if (!busy.ready())
        GTEST_SKIP() << "no toolkit popup here";
    frame.toSurface = true;
    const auto animating = [this] { return frame.Surface() != nullptr && frame.Surface()->Animation().isRunning(); };
    for (int key = 0; key < 200; ++key) {
        if (key % 20 == 10)
            Configure({{"font_size", key % 40 == 10 ? 28 : 20}});  // a settings change restyles the caps
        frame.Tap('A' + key % 26, kScanA);
        if (PopupMissing())
            GTEST_SKIP() << "no toolkit popup here";
        if (key % 20 == 0) {
            ASSERT_TRUE(PumpUntil(animating)) << "key " << key;
            ASSERT_EQ(frame.Surface()->Animation().owner, frame.Popup().Window())
                << "key " << key << ": the caps' animation is driven by another window's frames";
        }
        PumpMessages();
    }
    // Hidden: the render thread has stopped and what it drew last can be read here.
    frame.OnHideTimer();
    const KeyEchoScene& scene = frame.Surface()->Scene();
    const auto caps = std::count_if(scene.items.begin(), scene.items.end(),
                                    [](const KeyEchoSceneItem& item) { return item.kind == KeyEchoSceneItem::kCap; });
    EXPECT_GT(caps, 0) << "the caps are drawn";
}

TEST_F(KeyEchoControllerFixture, NothingIsCreatedOrShownDuringAScreenshot) {
    screenshotOverlay.captureActive = true;
    frame.Tap('A', kScanA);
    frame.OnMouseEvent(WM_LBUTTONDOWN, {100, 100});
    EXPECT_FALSE(frame.Window().IsWindow());
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(frame.Popup().Window(), nullptr);
}

TEST_F(KeyEchoControllerFixture, TheInputMethodEchoesChangesButNeverTheFirstReadingOrWhilePaused) {
    ASSERT_NE(frame.EnsureWindow(), nullptr);
    EXPECT_EQ(frame.ImeMode(), 0) << "read at creation";
    frame.imeNative = true;
    frame.PollInputMethod();
    if (PopupMissing())
        GTEST_SKIP() << "no toolkit popup here";
    ASSERT_EQ(frame.events.size(), 1u);
    EXPECT_EQ(frame.events[0].kind, KeyEchoEvent::kInputMethod);
    EXPECT_EQ(frame.events[0].native, 1);
    frame.PollInputMethod();
    EXPECT_EQ(frame.events.size(), 1u) << "no change, no echo";
    frame.paused = true;
    frame.imeNative = false;
    frame.PollInputMethod();
    frame.paused = false;
    frame.PollInputMethod();
    EXPECT_EQ(frame.events.size(), 1u) << "a switch while paused is not echoed later";
    frame.imeReadable = false;
    frame.imeNative = true;
    frame.PollInputMethod();
    EXPECT_EQ(frame.ImeMode(), 0) << "a failed reading changes nothing";
}

TEST_F(KeyEchoControllerFixture, TheInputMethodIsPolledOnlyWhileShownOrJustAfterInput) {
    ASSERT_NE(frame.EnsureWindow(), nullptr);
    EXPECT_FALSE(frame.InputMethodWatched()) << "no poll while nothing happens";
    frame.Tap('A', kScanA);
    EXPECT_TRUE(frame.InputMethodWatched()) << "a key may have switched it";
    frame.OnHideTimer();
    EXPECT_TRUE(frame.InputMethodWatched()) << "hidden within the watch: still polled";
    keyEchoClock.AdvanceMs(KeyEchoController::kInputMethodWatchMs - 1);
    frame.OnInputMethodTimer();
    EXPECT_TRUE(frame.InputMethodWatched());
    keyEchoClock.AdvanceMs(1);
    frame.OnInputMethodTimer();
    EXPECT_FALSE(frame.InputMethodWatched()) << "the watch ended with nothing shown";
    Configure({{"show_input_method", false}});
    frame.Tap('A', kScanA);
    EXPECT_FALSE(frame.InputMethodWatched()) << "not polled when its echo is off";
}

TEST_F(KeyEchoControllerFixture, AHideAfterTheWatchStopsThePollAtOnce) {
    frame.Tap('A', kScanA);
    if (PopupMissing())
        GTEST_SKIP() << "no toolkit popup here";
    ASSERT_TRUE(frame.InputMethodWatched());
    keyEchoClock.AdvanceMs(KeyEchoController::kInputMethodWatchMs);
    frame.OnInputMethodTimer();
    EXPECT_TRUE(frame.InputMethodWatched()) << "polled while the overlay shows";
    frame.OnHideTimer();
    EXPECT_FALSE(frame.IsShown());
    EXPECT_FALSE(frame.InputMethodWatched()) << "nothing shown and no input lately: no wake-ups";
}

TEST_F(KeyEchoControllerFixture, TheHostIsAHiddenOverlayThatForgetsTheInputMethodWhenItGoes) {
    for (const bool readable : {true, false}) {
        SCOPED_TRACE(readable ? "input method readable" : "input method unreadable");
        frame.imeReadable = readable;
        frame.imeNative = true;
        HWND host = frame.EnsureWindow();
        ASSERT_NE(host, nullptr);
        EXPECT_EQ(frame.EnsureWindow(), host) << "made once";
        EXPECT_EQ(frame.ImeMode(), readable ? 1 : KeyEchoController::kImeModeUndetermined);
        EXPECT_FALSE(IsWindowVisible(host));
        EXPECT_NE(GetWindowLongPtrW(host, GWL_EXSTYLE) & WS_EX_NOACTIVATE, 0);
        frame.Window().DestroyWindow();
        EXPECT_EQ(frame.ImeMode(), KeyEchoController::kImeModeUndetermined);
    }
}

TEST_F(KeyEchoControllerFixture, AFailedDisplayIsLoggedWithTheFeatureAndTakesTheWindowDown) {
    testing_support::StartupLogCapture log;
    frame.failDelivery = true;
    frame.Tap('A', kScanA);
    if (!log.Contains("[KeyEcho] overlay shown"))
        GTEST_SKIP() << "no toolkit popup here";
    EXPECT_TRUE(log.Contains("[KeyEcho] display failed: no surface")) << log.Text();
    EXPECT_FALSE(frame.Window().IsWindow()) << "the host window is destroyed";
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_EQ(frame.Surface(), nullptr);
    EXPECT_FALSE(frame.IsShown());
    frame.failDelivery = false;
    frame.Tap('A', kScanA);
    EXPECT_EQ(frame.Labels().size(), 1u) << "the next key starts afresh";
    EXPECT_TRUE(frame.IsShown());
}

TEST(KeyEchoPassword, TypingIntoAPasswordFieldEchoesOnlyShortcuts) {
    ConfigManager config;
    config.Set("", {{"key_echo", {{"enabled", true}}}});
    testing::FakeScreenshotOverlay screenshotOverlay;  // no capture runs
    HWND host = CreateWindowExW(0, L"STATIC", L"password host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 120,
                                nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(host, nullptr);
    HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_CHILD | WS_VISIBLE | ES_PASSWORD, 10, 10, 200, 24, host, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(edit, nullptr);
    SetForegroundWindow(host);
    SetFocus(edit);
    PumpMessages();
    FocusedControl focus;
    const bool ready = GetForegroundWindow() == host && focus.IsPasswordField();
    {
        ToolkitApplication toolkit;  // makes the windows' lumo windows
        TestUiDispatchWindow dispatch;
        RecordingKeyEchoController frame(config, screenshotOverlay, dispatch.ui(), toolkit);
        if (ready) {
            frame.Tap('H', kScanH);
            frame.Tap('I', kScanI);
            frame.Tap(VK_RETURN, 0x1C);
            frame.Press(VK_CONTROL, kScanCtrl);
            frame.Tap('A', kScanA);
            frame.Release(VK_CONTROL, kScanCtrl);
            // Enter keeps its name (the system's: "Enter" or "Return"); the letters stay hidden.
            const std::vector<std::string> labels = frame.Labels();
            EXPECT_EQ(labels.size(), 2u);
            if (labels.size() == 2) {
                EXPECT_TRUE(labels[0] == "Enter" || labels[0] == "Return") << labels[0];
                EXPECT_EQ(labels[1], "Ctrl + A");
            }
        }
        SetFocus(nullptr);
        if (frame.Window().IsWindow())
            frame.Window().DestroyWindow();
    }
    DestroyWindow(host);
    PumpMessages();
    if (!ready)
        GTEST_SKIP() << "the test window cannot take the foreground here";
}

// Key echo's owner: the switch makes and removes the window, and an event the hub hands over makes a
// missing one.
TEST(KeyEchoFeatureTest, TheSwitchMakesAndRemovesTheWindowAndAnEventMakesItAgain) {
    TestUiDispatchWindow dispatch;
    ConfigManager config;
    config.Set("", {{"key_echo", {{"enabled", true}}}, {"global", {{"ignore_fullscreen", false}}}});
    testing::FakeScreenshotOverlay screenshotOverlay;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    KeyEchoFeature keyEcho(config, screenshotOverlay, FallbackTexts(), dispatch.ui(), toolkit, {});
    const FeatureWindow<KeyEchoController>& window = keyEcho.controller.Window();
    for (const bool enabled : {true, false, true, false}) {
        config.Set("key_echo.enabled", enabled);
        keyEcho.ApplySettings();
        EXPECT_EQ(window.IsWindow(), enabled) << enabled;
    }
    keyEcho.OnMouseEvent(WM_LBUTTONDOWN, POINT{300, 200});
    EXPECT_TRUE(window.IsWindow()) << "a click the hub hands over";
    keyEcho.DestroyWindow();
    EXPECT_FALSE(window.IsWindow());
    keyEcho.OnKeyboardEvent(WM_KEYDOWN, 'A', kScanA, 0);
    EXPECT_TRUE(window.IsWindow()) << "a key the hub hands over";
    keyEcho.DestroyWindow();
    PumpMessages();
}

}  // namespace
}  // namespace quorv
