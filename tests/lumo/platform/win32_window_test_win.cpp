#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/application.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/platform/glyph_outline_cache.h"
#include "lumo/platform/message_dispatcher.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/render_thread.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/win32_window.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/win32_window_test_api.h"
#include "lumo/widgets/text_widget.h"

namespace lumo {
namespace {

// Records every event a widget receives.
class RecordingBox : public Container {
public:
    void onEvent(Event& e) override {
        types.push_back(e.type);
        if (auto* ch = dynamic_cast<CharEvent*>(&e))
            chars.push_back(ch->codePoint);
        if (auto* m = dynamic_cast<MouseEvent*>(&e); m && e.type == kEventMouseMove)
            moves.push_back({m->x, m->y});
        Container::onEvent(e);
    }
    std::vector<int> types;
    std::vector<uint32_t> chars;
    std::vector<Point> moves;
};

struct Fixture {
    std::unique_ptr<Win32Window> window;
    std::shared_ptr<RecordingBox> box;
    HWND hwnd = nullptr;

    explicit Fixture(WindowOptions options = {}) {
        window = Win32Window::create(options);
        hwnd = static_cast<HWND>(window->nativeHandle());
        auto root = Container::create();
        box = std::make_shared<RecordingBox>();
        box->setPositionAbsolute()->setLeft(10)->setTop(10);
        box->setSize(100, 100);
        box->setFocusable(true);
        root->setChild(box);
        window->setRootWidget(root);
    }
    // Sends a message through the window procedure on this (the UI) thread.
    LRESULT send(UINT message, WPARAM w = 0, LPARAM l = 0) { return SendMessageW(hwnd, message, w, l); }
};

bool haveDisplay() {
    static const bool ok = [] {
        Fixture probe;
        return probe.window->isOpen();
    }();
    return ok;
}

#define REQUIRE_DISPLAY() \
    if (!haveDisplay())   \
    GTEST_SKIP() << "no window system (run under a display)"

TEST(Win32WindowTest, OverlappedWindowIsCaptionedShownAndDrawable) {
    REQUIRE_DISPLAY();
    WindowOptions options;
    options.title = "Overlapped \xE2\x9C\x93";
    Fixture f(options);
    ASSERT_TRUE(f.window->isOpen());
    const LONG_PTR style = GetWindowLongPtrW(f.hwnd, GWL_STYLE);
    EXPECT_TRUE(style & WS_CAPTION);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(IsWindowVisible(f.hwnd));
    wchar_t className[32] = {};
    GetClassNameW(f.hwnd, className, 32);
    EXPECT_STREQ(className, L"LUMOWindow");
    wchar_t title[32] = {};
    GetWindowTextW(f.hwnd, title, 32);
    EXPECT_STREQ(title, L"Overlapped \x2713");
    ASSERT_NE(f.window->surface(), nullptr);
    EXPECT_EQ(f.window->clientWidth, 800);
    EXPECT_EQ(f.window->clientHeight, 600);
    EXPECT_TRUE(f.window->onRender().ok);
}

TEST(Win32WindowTest, EveryWindowOwnsTheDeviceContextItsOpenGLSurfaceKeeps) {
    REQUIRE_DISPLAY();
    Fixture f{WindowOptions{}};
    ASSERT_TRUE(f.window->isOpen());
    EXPECT_NE(GetClassLongPtrW(f.hwnd, GCL_STYLE) & CS_OWNDC, 0u);
    // A private context: every GetDC of the window answers the same one, also after it was released.
    HDC first = GetDC(f.hwnd);
    ReleaseDC(f.hwnd, first);
    HDC second = GetDC(f.hwnd);
    ReleaseDC(f.hwnd, second);
    EXPECT_EQ(first, second);
}

TEST(Win32WindowTest, TitleThatIsNotUtf8IsWidenedByteByByte) {
    REQUIRE_DISPLAY();
    WindowOptions options;
    options.title = "A\xE9\xE0\x80z";  // Latin-1 and an overlong start: each byte as a signed 8-bit value
    Fixture f(options);
    ASSERT_TRUE(f.window->isOpen());
    wchar_t title[16] = {};
    GetWindowTextW(f.hwnd, title, 16);
    EXPECT_STREQ(title, L"A\xFFE9\xFFE0\xFF80z");
}

TEST(Win32WindowTest, PopupKindsStartHiddenWithTheirStyles) {
    REQUIRE_DISPLAY();
    WindowOptions popup;
    popup.popup = true;
    popup.width = 200;
    popup.height = 100;
    Fixture p(popup);
    EXPECT_FALSE(IsWindowVisible(p.hwnd));
    EXPECT_TRUE(GetWindowLongPtrW(p.hwnd, GWL_STYLE) & WS_POPUP);
    EXPECT_TRUE(GetWindowLongPtrW(p.hwnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    RECT r{};
    GetWindowRect(p.hwnd, &r);
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.right - r.left, 200);

    WindowOptions notTransparent;
    notTransparent.clickThrough = true;
    Fixture o(notTransparent);
    EXPECT_FALSE(GetWindowLongPtrW(o.hwnd, GWL_EXSTYLE) & (WS_EX_LAYERED | WS_EX_TRANSPARENT));
    EXPECT_FALSE(o.window->setClickThrough(true)) << "only transparent windows can be click-through";
    EXPECT_TRUE(o.window->setNoActivate(true));
    EXPECT_TRUE(GetWindowLongPtrW(o.hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE);
    EXPECT_TRUE(o.window->setTopmost(true));
    EXPECT_TRUE(GetWindowLongPtrW(o.hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST);
}

TEST(Win32WindowTest, ScreenAndLogicalCoordinatesRoundTrip) {
    REQUIRE_DISPLAY();
    Fixture f;
    for (Point p : {Point{0, 0}, Point{123.5f, 456.25f}, Point{-20, 3000}}) {
        const Point back = f.window->screenToLogical(f.window->logicalToScreen(p));
        EXPECT_NEAR(back.x, p.x, 1e-3f);
        EXPECT_NEAR(back.y, p.y, 1e-3f);
    }
}

TEST(Win32WindowTest, BoundsAndRootRefusesBadSizesAndRestartsTheRenderThreadOnEveryPath) {
    REQUIRE_DISPLAY();
    Fixture f;
    f.window->startRenderThread();
    ASSERT_TRUE(f.window->isRenderThreadRunning());
    const std::shared_ptr<Widget> before = f.window->root;
    EXPECT_FALSE(f.window->setBoundsAndRoot(0, 0, 0, 100, Container::create()));
    EXPECT_EQ(f.window->root, before);
    EXPECT_TRUE(f.window->isRenderThreadRunning());
    EXPECT_FALSE(f.window->setBoundsAndRoot(0, 0, 100, 100, nullptr));

    auto next = Container::create();
    EXPECT_TRUE(f.window->setBoundsAndRoot(20, 30, 300, 200, next));
    EXPECT_EQ(f.window->root, next);
    EXPECT_TRUE(f.window->isRenderThreadRunning());
    RECT r{};
    GetWindowRect(f.hwnd, &r);
    EXPECT_EQ(r.right - r.left, 300);

    // A resize that throws inside the synchronous frame is reported as a failure, and the thread comes back.
    f.window->onResize = [](int, int) { throw std::runtime_error("resize exploded"); };
    EXPECT_FALSE(f.window->setBoundsAndRoot(20, 30, 320, 210, Container::create()));
    EXPECT_TRUE(f.window->isRenderThreadRunning());
    f.window->stopRenderThread();
    EXPECT_FALSE(f.window->isRenderThreadRunning());
}

TEST(Win32WindowTest, MouseMessagesBecomeFrameTasksAndMovesWithoutButtonsCoalesce) {
    REQUIRE_DISPLAY();
    Fixture f;
    f.window->runFrameTasks();
    for (int i = 0; i < 50; ++i)
        f.send(WM_MOUSEMOVE, 0, MAKELPARAM(20 + i, 30));
    EXPECT_TRUE(f.box->types.empty()) << "nothing reaches the tree on the UI thread";
    EXPECT_EQ(f.window->runFrameTasks(), 1u);
    ASSERT_EQ(f.box->moves.size(), 1u);
    EXPECT_FLOAT_EQ(f.box->moves[0].x, 69.0f);

    f.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 50));
    EXPECT_EQ(GetCapture(), f.hwnd);
    for (int i = 0; i < 5; ++i)
        f.send(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(50 + i, 50));
    f.send(WM_LBUTTONUP, 0, MAKELPARAM(55, 50));
    EXPECT_NE(GetCapture(), f.hwnd);
    f.box->types.clear();
    f.window->runFrameTasks();
    EXPECT_EQ(f.box->moves.size(), 6u) << "a drag delivers every position";
    // Our own ReleaseCapture reports a capture change too; it cancels nothing once the button is up.
    EXPECT_EQ(f.box->types, (std::vector<int>{kEventFocusGained, kEventMouseDown, kEventMouseMove, kEventMouseMove,
                                              kEventMouseMove, kEventMouseMove, kEventMouseMove, kEventMouseUp}));
    EXPECT_EQ(f.window->focusManager.focusedWidget(), f.box.get()) << "a press focuses the box";
}

// Runs the UI tasks the render side posted (their wake-up messages only).
void runUiTasks(HWND hwnd) {
    MSG msg;
    while (PeekMessageW(&msg, hwnd, kWakeUiTasksMessage, kWakeUiTasksMessage, PM_REMOVE))
        DispatchMessageW(&msg);
}

TEST(Win32WindowTest, TheLeaveIsAskedForOnlyWhileTheHoveredWidgetsAnswerIt) {
    REQUIRE_DISPLAY();
    Fixture f;  // a plain root around the focusable box at 10..110
    Win32WindowTestApi api(*f.window);
    f.window->runFrameTasks();
    // Each step: the pointer moves, the tree hears of it, the UI thread follows.
    auto moveTo = [&](int x, int y) {
        f.send(WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
        f.window->runFrameTasks();
        runUiTasks(f.hwnd);
    };
    moveTo(5, 5);
    EXPECT_FALSE(api.asksForPointerLeave()) << "resting over a plain area asks for nothing";
    moveTo(50, 50);
    EXPECT_TRUE(f.box->isHovered());
    EXPECT_TRUE(api.asksForPointerLeave()) << "moving onto the box asks for the leave";
    moveTo(5, 6);
    EXPECT_FALSE(f.box->isHovered());
    EXPECT_FALSE(api.asksForPointerLeave()) << "back over the plain area the request is cancelled";
    moveTo(60, 60);
    EXPECT_TRUE(api.asksForPointerLeave()) << "and made again on the box";

    f.send(WM_MOUSELEAVE);
    f.window->runFrameTasks();
    runUiTasks(f.hwnd);
    EXPECT_FALSE(f.box->isHovered()) << "the hover clears when the pointer leaves";
    EXPECT_EQ(f.window->focusManager.hoveredWidget(), nullptr);
    EXPECT_FALSE(api.asksForPointerLeave());
    moveTo(70, 70);
    EXPECT_TRUE(api.asksForPointerLeave()) << "coming back onto the box asks again";

    // A press on the plain area holds the pointer: its moves ask for the leave until the release.
    moveTo(5, 5);
    f.send(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    moveTo(6, 6);
    EXPECT_TRUE(api.asksForPointerLeave()) << "a held pointer hears of the leave";
    f.send(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
    f.window->runFrameTasks();
    runUiTasks(f.hwnd);
    EXPECT_FALSE(api.asksForPointerLeave()) << "released over the plain area, nothing is asked";
}

TEST(Win32WindowTest, KeysCharactersAndTab) {
    REQUIRE_DISPLAY();
    Fixture f;
    f.window->runFrameTasks();
    f.window->focusManager.requestFocus(f.box.get());
    bool handled = false;
    f.window->processMessage(WM_KEYDOWN, VK_LEFT, 0, handled);
    EXPECT_TRUE(handled);
    f.window->processMessage(WM_KEYDOWN, VK_UP, 0, handled);
    EXPECT_FALSE(handled) << "Up goes on to default processing";
    f.send(WM_CHAR, 0xD83D);
    f.send(WM_CHAR, 0xDE00);
    f.send(WM_CHAR, 0xDE00);
    f.window->runFrameTasks();
    EXPECT_EQ(f.box->chars, (std::vector<uint32_t>{0x1F600}));
    EXPECT_EQ(f.window->focusManager.focusVisible, 1) << "a key down shows focus rings";

    f.window->focusManager.requestFocus(nullptr);
    f.send(WM_KEYDOWN, VK_TAB);
    f.window->runFrameTasks();
    EXPECT_EQ(f.window->focusManager.focusedWidget(), f.box.get()) << "Tab moves the focus to the box";
}

TEST(Win32WindowTest, TenUiTasksRunInOrderFromTheirWakeUpMessages) {
    REQUIRE_DISPLAY();
    Fixture f;
    std::vector<int> ran;
    for (int i = 0; i < 10; ++i)
        f.window->postToUiThread([&ran, i] { ran.push_back(i); });
    f.window->postToUiThread([] { throw std::runtime_error("a failing UI task is logged"); });
    f.window->postToUiThread([&ran] { ran.push_back(10); });
    MSG msg;
    int wakeUps = 0;
    while (PeekMessageW(&msg, f.hwnd, kWakeUiTasksMessage, kWakeUiTasksMessage, PM_REMOVE)) {
        ++wakeUps;
        DispatchMessageW(&msg);
    }
    // One wake-up per task; under load the window's own render thread can post one task of its own to
    // the window while the loop runs (seen twice in loaded suite runs: 13).
    EXPECT_GE(wakeUps, 12);
    EXPECT_LE(wakeUps, 13);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST(Win32WindowTest, TheRenderThreadPresentsFramesAndSurvivesAThrowingNotification) {
    REQUIRE_DISPLAY();
    Fixture f;
    auto presented = std::make_shared<std::promise<void>>();
    auto once = std::make_shared<bool>(false);
    f.window->onFrameStatistics = [presented, once](const FrameTiming&) {
        if (!*once) {
            *once = true;
            presented->set_value();
        }
    };
    auto failing = RefImpl<int>::create(0, f.window->batchUpdateManager);
    Subscription sub = failing.listenChanges([] { throw std::runtime_error("listener exploded"); });
    failing.set(1);
    f.window->startRenderThread();
    ASSERT_EQ(presented->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_NE(f.window->renderThreadRecord(), nullptr);
    EXPECT_GE(f.window->renderThreadRecord()->refreshRate, 24);
    EXPECT_TRUE(f.window->isRenderThreadRunning()) << "the notification failure is logged, the thread goes on";
    EXPECT_TRUE(f.window->isOpen());
    f.window->stopRenderThread();
}

// A render thread with nothing to do sleeps without a timer; whatever hands its window work from another
// thread must wake it, or the work would wait for ever.
TEST(Win32WindowTest, EveryProducerWakesTheSleepingRenderThread) {
    REQUIRE_DISPLAY();
    Fixture f;
    auto frames = std::make_shared<std::atomic<int>>(0);
    f.window->onFrameStatistics = [frames](const FrameTiming&) { ++*frames; };
    f.window->startRenderThread();
    auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    ASSERT_TRUE(waitFor([&] { return frames->load() >= 1; })) << "the first frame";

    auto reached = std::make_shared<std::atomic<int>>(0);
    auto value = RefImpl<int>::create(0, f.window->batchUpdateManager);
    Subscription listening = value.listenChanges([reached] { ++*reached; });
    AnimationController animation(30);
    animation.setOnStatus([reached](AnimationStatus s) {
        if (s == AnimationStatus::Completed)
            ++*reached;
    });
    struct Producer {
        const char* name;
        std::function<void()> act;
        bool presents;  // done when a frame is presented, else when `reached` counts one more
    };
    const Producer producers[] = {
        {"a posted task", [&] { f.window->postToRenderThread([reached] { ++*reached; }); }, false},
        {"a repaint request",
         [&] {
             f.window->requestRepaint({0, 0, 0, 0});
         },
         true},
        {"a value of the window's batch", [&] { value.set(value.impl->value + 1); }, false},
        {"an animation started here",
         [&] {
             AnimationOwnerScope owner(f.window.get(), *f.window->options.animations);
             animation.start();
         },
         false},
        {"a resize", [&] { SetWindowPos(f.hwnd, nullptr, 0, 0, 640, 480, SWP_NOMOVE | SWP_NOZORDER); }, true},
    };
    for (const Producer& p : producers) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));  // the thread has gone to sleep
        const int framesBefore = frames->load();
        const int reachedBefore = reached->load();
        p.act();
        EXPECT_TRUE(waitFor([&] {
            return p.presents ? frames->load() > framesBefore : reached->load() > reachedBefore;
        })) << p.name;
    }
    f.window->stopRenderThread();
    f.window->onFrameStatistics = nullptr;
}

// A frame that sends a message to the window (as the system may do for work on another thread's window)
// while the window's thread stops the render thread: the stop answers the message instead of waiting for a
// thread that waits for it.
TEST(Win32WindowTest, StoppingTheRenderThreadAnswersAMessageItsFrameIsSending) {
    REQUIRE_DISPLAY();
    Fixture f;
    auto sending = std::make_shared<std::promise<void>>();
    auto sent = std::make_shared<std::atomic<bool>>(false);
    auto started = std::make_shared<std::atomic<bool>>(false);
    const HWND hwnd = f.hwnd;
    f.window->onFrame = [sending, sent, started, hwnd] {
        if (started->exchange(true))
            return;
        sending->set_value();
        SendMessageW(hwnd, WM_NULL, 0, 0);
        sent->store(true);
    };
    f.window->startRenderThread();
    ASSERT_EQ(sending->get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    f.window->stopRenderThread();
    EXPECT_TRUE(sent->load());
    EXPECT_FALSE(f.window->isRenderThreadRunning());
    f.window->onFrame = nullptr;
}

// A paused render thread stays the window's thread: the UI thread owns the tree meanwhile (tasks queued for
// the old tree run on it when the tree is replaced, nothing is drawn there), and the same thread draws the
// new tree once it goes on.
TEST(Win32WindowTest, APausedRenderThreadStaysAndDrawsTheReplacedTreeWhenItGoesOn) {
    REQUIRE_DISPLAY();
    Fixture f;
    struct Frames {
        std::mutex mutex;
        std::vector<DWORD> threads;
        size_t count() {
            std::lock_guard<std::mutex> lock(mutex);
            return threads.size();
        }
    };
    auto frames = std::make_shared<Frames>();
    f.window->onFrameStatistics = [frames](const FrameTiming&) {
        std::lock_guard<std::mutex> lock(frames->mutex);
        frames->threads.push_back(GetCurrentThreadId());
    };
    auto waitFor = [](const std::function<bool()>& done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        return done();
    };
    f.window->startRenderThread();
    ASSERT_TRUE(waitFor([&] { return frames->count() >= 1; }));
    const DWORD renderThread = frames->threads.front();
    EXPECT_FALSE(f.window->replaceRoot(Container::create())) << "refused while the render thread runs";

    f.window->pauseRenderThread();
    EXPECT_TRUE(f.window->isRenderThreadPaused());
    EXPECT_FALSE(f.window->isRenderThreadRunning()) << "the UI thread owns the tree";
    auto ranOn = std::make_shared<std::atomic<DWORD>>(0);
    f.window->postToRenderThread([ranOn] { ranOn->store(GetCurrentThreadId()); });
    const size_t before = frames->count();
    auto next = Container::create();
    next->setBackgroundColor({0, 0, 1, 1});
    ASSERT_TRUE(f.window->replaceRoot(next));
    EXPECT_EQ(ranOn->load(), GetCurrentThreadId()) << "the queued task reached the old tree first";
    EXPECT_EQ(f.window->root, next);
    EXPECT_EQ(frames->count(), before) << "nothing is drawn while paused";

    f.window->startRenderThread();
    EXPECT_FALSE(f.window->isRenderThreadPaused());
    ASSERT_TRUE(waitFor([&] { return frames->count() > before; })) << "the new tree is drawn";
    {
        std::lock_guard<std::mutex> lock(frames->mutex);
        EXPECT_EQ(frames->threads.back(), renderThread) << "by the same render thread";
    }
    f.window->stopRenderThread();
    f.window->onFrameStatistics = nullptr;
}

// A surface that notes whether its window still existed when it was destroyed.
class TeardownSurface final : public Surface {
public:
    TeardownSurface(HWND window, int* destroyed, bool* windowAlive)
        : window_(window), destroyed_(destroyed), windowAlive_(windowAlive) {}
    ~TeardownSurface() override {
        ++*destroyed_;
        *windowAlive_ = IsWindow(window_) != FALSE;
    }
    bool beginFrame() override { return false; }
    bool endFrame() override { return true; }
    Canvas* canvas() override { return nullptr; }
    bool present() override { return false; }
    int width() const override { return 1; }
    int height() const override { return 1; }
    void resize(int, int) override {}
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override { return {true, false}; }
    void setPartialRedraw(bool) override {}
    SurfaceSnapshot snapshot() const override { return {}; }

private:
    HWND window_;
    int* destroyed_;
    bool* windowAlive_;
};

TEST(Win32WindowTest, AWindowPlacedByScreenCoordinatesKeepsItsBoundsWhenTheDpiChanges) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        bool keeps;
    };
    for (const Case c : {Case{"placed by screen coordinates", true}, Case{"ordinary popup", false}}) {
        WindowOptions options;
        options.popup = true;
        options.positioned = true;
        options.x = 30;
        options.y = 40;
        options.width = 400;
        options.height = 300;
        options.keepsScreenBounds = c.keeps;
        Fixture f(options);
        ASSERT_TRUE(f.window->isOpen()) << c.name;
        RECT created{};
        GetWindowRect(f.hwnd, &created);
        EXPECT_EQ(created.left, 30) << c.name << ": created where asked";
        EXPECT_EQ(created.top, 40) << c.name;
        EXPECT_EQ(created.right - created.left, 400) << c.name;

        SIZE scaled{0, 0};
        const LRESULT answered = f.send(WM_GETDPISCALEDSIZE, 144, reinterpret_cast<LPARAM>(&scaled));
        EXPECT_EQ(answered != 0, c.keeps) << c.name;
        if (c.keeps) {
            EXPECT_EQ(scaled.cx, 400) << c.name;
            EXPECT_EQ(scaled.cy, 300) << c.name;
        }
        RECT suggested{45, 60, 45 + 600, 60 + 450};
        f.send(WM_DPICHANGED, MAKEWPARAM(144, 144), reinterpret_cast<LPARAM>(&suggested));
        EXPECT_FLOAT_EQ(f.window->scaleFactor(), 1.5f) << c.name;
        RECT after{};
        GetWindowRect(f.hwnd, &after);
        const RECT expected = c.keeps ? created : suggested;
        EXPECT_EQ(after.left, expected.left) << c.name;
        EXPECT_EQ(after.top, expected.top) << c.name;
        EXPECT_EQ(after.right, expected.right) << c.name;
        EXPECT_EQ(after.bottom, expected.bottom) << c.name;

        RECT back = after;
        f.send(WM_DPICHANGED, MAKEWPARAM(96, 96), reinterpret_cast<LPARAM>(&back));  // the shared theme's scale
    }
}

TEST(Win32WindowTest, TheSurfaceGoesBeforeItsNativeWindow) {
    REQUIRE_DISPLAY();
    struct Case {
        const char* name;
        std::function<void(Fixture&)> end;
    };
    const Case cases[] = {
        {"window object dropped", [](Fixture& f) { f.window.reset(); }},
        {"native window destroyed", [](Fixture& f) { DestroyWindow(f.hwnd); }},
        {"window closed", [](Fixture& f) { f.send(WM_CLOSE); }},
    };
    for (const Case& c : cases) {
        Fixture f;
        ASSERT_TRUE(f.window->isOpen()) << c.name;
        int destroyed = 0;
        bool windowAlive = false;
        Win32WindowTestApi(*f.window).replaceSurface(
            std::make_unique<TeardownSurface>(f.hwnd, &destroyed, &windowAlive));
        c.end(f);
        f.window.reset();
        EXPECT_EQ(destroyed, 1) << c.name;
        EXPECT_TRUE(windowAlive) << c.name << ": the surface outlived its window";
    }
}

// A window shown while no render thread runs draws its first frame on the UI thread, which outlives it: the
// texts of that frame must not stay in the UI thread's render caches (each window's texts are new layouts, so
// they would pile up window after window until the caches' budget).
// An activation draws only what its change repaints: nothing when the active state stays or no widget has the
// focus, the focused widget alone (not the whole window) when it does.
TEST(Win32WindowTest, AnActivationRepaintsOnlyWhatItsChangeRepaints) {
    REQUIRE_DISPLAY();
    Fixture f;
    auto settle = [&] {
        f.window->runFrameTasks();
        f.window->onRender();
        return f.window->pendingFrame == 0;
    };
    ASSERT_TRUE(settle()) << "the first frame drew everything that was asked for";
    struct Case {
        const char* name;
        WPARAM state;
        bool focusBox;
        bool repaints;
    };
    const Case cases[] = {
        {"activated while active", WA_ACTIVE, false, false},
        {"deactivated, nothing focused", WA_INACTIVE, false, false},
        {"activated again, nothing focused", WA_CLICKACTIVE, false, false},
        {"activated while active, a widget focused", WA_ACTIVE, true, false},
        {"deactivated, a widget focused", WA_INACTIVE, true, true},
        {"deactivated again", WA_INACTIVE, true, false},
        {"activated, a widget focused", WA_ACTIVE, true, true},
    };
    for (const Case& c : cases) {
        f.window->focusManager.requestFocus(c.focusBox ? f.box.get() : nullptr);
        ASSERT_TRUE(settle()) << c.name;
        f.send(WM_ACTIVATE, c.state);
        EXPECT_EQ(f.window->pendingFrame, 0) << c.name << ": nothing is drawn before the render thread hears of it";
        f.window->runFrameTasks();
        EXPECT_EQ(f.window->focusManager.windowActive, c.state != WA_INACTIVE) << c.name;
        EXPECT_EQ(f.window->pendingFrame != 0, c.repaints) << c.name;
        EXPECT_TRUE(f.window->dirtyRect.isEmpty()) << c.name << ": no repaint of the whole window";
    }
}

// A window hidden between uses (an overlay shown again and again) draws each first frame with new text
// layouts: the entries of the last one would stay unused until the caches' bounds pushed them out.
TEST(Win32WindowTest, TheRenderCachesAWindowFilledOnTheUiThreadEmptyWhenItGoesOrHides) {
    REQUIRE_DISPLAY();
    const std::pair<const char*, std::function<void(Fixture&)>> ends[] = {
        {"window object dropped", [](Fixture& f) { f.window.reset(); }},
        {"native window destroyed", [](Fixture& f) { DestroyWindow(f.hwnd); }},
        {"window closed", [](Fixture& f) { f.send(WM_CLOSE); }},
        {"window hidden", [](Fixture& f) { f.window->hide(); }},
    };
    for (const auto& [name, end] : ends) {
        resetRenderCaches();
        Fixture f;
        auto label = Text::create("A label drawn on the UI thread", 14, ColorSpec::fromColor(Color{0, 0, 0, 1}));
        label->setSize(260, 24);
        f.window->setRootWidget(Container::create(label));
        f.window->onRender();
        const std::size_t drawn = textBitmapCacheStats().entries + glyphOutlineCacheStats().entries;
        ASSERT_GT(drawn, 0u) << name << ": the frame drew its text through this thread's caches";
        end(f);  // the window object may live on (a hidden window)
        EXPECT_EQ(textBitmapCacheStats().entries, 0u) << name;
        EXPECT_EQ(glyphOutlineCacheStats().entries, 0u) << name;
        EXPECT_EQ(shadowRasterCacheStats().entries, 0u) << name;
    }
}

TEST(Win32WindowTest, DestroyingTheApplicationsFirstWindowEndsTheLoop) {
    REQUIRE_DISPLAY();
    Application app;
    installPlatformApplication(app);
    ASSERT_TRUE(app.init());
    Window* first = app.createWindow({});
    Window* second = app.createWindow({});
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
    DestroyWindow(static_cast<HWND>(second->nativeHandle()));
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    DestroyWindow(static_cast<HWND>(first->nativeHandle()));
    EXPECT_TRUE(PeekMessageW(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_FALSE(first->isOpen());
    app.windows.clear();
    app.batchUpdateManagers.clear();
    app.rendererLease.reset();  // other tests count the renderer's initialisations
}

}  // namespace
}  // namespace lumo
