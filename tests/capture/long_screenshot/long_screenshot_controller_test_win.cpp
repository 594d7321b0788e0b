// The long screenshot under Wine: a whole capture over a window of ours that scrolls a synthetic page by
// the wheel (the screen capture is replaced by the page's rows at the window's scroll position), the
// stopped ending over a window that does not scroll, stale results and commands, and the teardown.

#include "capture/long_screenshot/long_screenshot_controller_win.h"
#include "capture/screenshot/screenshot_decisions.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/util/utils_window.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/synthetic_page.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "overlays/ui_dispatch_window_win.h"

namespace quorv {
namespace {

using testing::SyntheticPage;

constexpr int kPageWidth = 300;
constexpr int kViewHeight = 200;
constexpr int kPageHeight = 1100;
constexpr int kRowsPerNotch = 150;

// The window under the region: its wheel moves `top` by kRowsPerNotch a notch (when it scrolls).
// With lateCaptures set, the window draws late: after each step that many captures show its rows moved up
// but the rows it uncovered still as they were (a busy program that has not painted yet).
struct ScrollerState {
    int top = 0;
    bool scrolls = true;
    int wheels = 0;
    int lateCaptures = 0;
    int undrawnLeft = 0;
    int drawnTop = 0;  // the top of the rows last drawn whole
};
ScrollerState g_scroller;

LRESULT CALLBACK ScrollerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOUSEWHEEL) {
        ++g_scroller.wheels;
        if (g_scroller.scrolls) {
            const int notches = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            g_scroller.top = std::clamp(g_scroller.top + notches * kRowsPerNotch, 0, kPageHeight - kViewHeight);
            g_scroller.undrawnLeft = g_scroller.lateCaptures;
        }
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The controller with the screen capture replaced by the page's rows in view.
class PageLongScreenshot : public LongScreenshotController {
public:
    PageLongScreenshot(const ConfigManager& config, TipShower& tips, UiPoster& ui, ToolkitApplication& toolkit,
                       const SyntheticPage& page, LongScreenshotLinks links)
        : LongScreenshotController(config, tips, FallbackTexts(), NoErrorReports(), ui, toolkit, std::move(links)),
          page_(page) {}
    int captures = 0;
    // Captures that reused the memory of an earlier one.
    int reused = 0;
    // Captures that showed rows the window had not drawn yet.
    int undrawnCaptures = 0;

protected:
    bool CaptureRegion(const RECT&, Utils::ImageBuffer& frame) override {
        ++captures;
        Utils::ImageBuffer rows = page_.Capture(g_scroller.top, kViewHeight);
        const int moved = g_scroller.top - g_scroller.drawnTop;
        if (g_scroller.undrawnLeft > 0 && moved > 0 && moved < kViewHeight) {
            --g_scroller.undrawnLeft;
            ++undrawnCaptures;
            const Utils::ImageBuffer before = page_.Capture(g_scroller.drawnTop, kViewHeight);
            const std::size_t from = static_cast<std::size_t>(kViewHeight - moved) * rows.stride;
            std::copy(before.pixels.begin() + static_cast<std::ptrdiff_t>(from), before.pixels.end(),
                      rows.pixels.begin() + static_cast<std::ptrdiff_t>(from));
        } else {
            g_scroller.drawnTop = g_scroller.top;
        }
        if (frame.pixels.capacity() >= rows.pixels.size())
            ++reused;
        frame.width = rows.width;
        frame.height = rows.height;
        frame.stride = rows.stride;
        frame.pixels.assign(rows.pixels.begin(), rows.pixels.end());
        return true;
    }

private:
    const SyntheticPage& page_;
};

struct LongShotFrameFixture : ::testing::Test {
    void SetUp() override {
        config.Set("", {{"general", {{"theme", "light"}}}});
        g_scroller = {};
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = ScrollerProc;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.lpszClassName = L"LongShotTestScroller";
        RegisterClassExW(&cls);
        scroller = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"LongShotTestScroller", L"",
                                   WS_POPUP | WS_VISIBLE, region.left, region.top, kPageWidth, kViewHeight, nullptr,
                                   nullptr, GetModuleHandleW(nullptr), nullptr);
        ASSERT_NE(scroller, nullptr);
        PumpMessages();
    }
    void TearDown() override {
        frame.Close();
        DestroyWindow(scroller);
        PumpMessages();
    }
    // Creates the host window and the panel; false when this machine gives the toolkit no popup.
    bool Create() { return frame.EnsureWindow() != nullptr && frame.PanelWindow() != nullptr; }
    void Start() { frame.StartOnWindowUnderCursor(region, OpaqueDesktopImage(page.Capture(0, kViewHeight))); }
    bool WaitForState(LongScreenshotState state, DWORD ms = 30000) {
        return PumpUntil([&] { return !frame.IsOpen() || frame.State() == state; }, ms) && frame.IsOpen() &&
               frame.State() == state;
    }
    // A panel command as its widgets post it.
    void Command(LongScreenshotCommand command, std::uint64_t generation) {
        ASSERT_TRUE(frame.Window().post(&LongScreenshotController::OnCommand, command, generation));
        PumpUntil([&] { return frame.Window().pendingCalls() == 0; });
    }

    RECT region{120, 100, 120 + kPageWidth, 100 + kViewHeight};
    SyntheticPage page = SyntheticPage::Textured(kPageWidth, kPageHeight, 52);
    HWND scroller = nullptr;
    PixelImage editorImage;
    int editorWidth = 0;
    int editorHeight = 0;
    ConfigManager config;
    RecordedTips tips;
    ToolkitApplication toolkit;  // makes the windows' lumo windows
    TestUiDispatchWindow dispatch;
    PageLongScreenshot frame{config,
                             tips,
                             dispatch.ui(),
                             toolkit,
                             page,
                             {{}, [this](PixelImage image, int width, int height, int, int, const std::wstring&) {
                                  editorImage = std::move(image);
                                  editorWidth = width;
                                  editorHeight = height;
                                  return true;
                              }}};
};

TEST_F(LongShotFrameFixture, ScrollsToTheEndAndHandsTheWholePageToTheEditor) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    const ULONGLONG began = GetTickCount64();
    Start();
    EXPECT_EQ(frame.TargetWindow(), scroller);
    ASSERT_TRUE(WaitForState(LongScreenshotState::Capturing, 5000));
    for (HWND bar : frame.OutlineWindows()) {
        EXPECT_TRUE(IsWindow(bar));
    }
    ASSERT_TRUE(WaitForState(LongScreenshotState::Finished));
    const ULONGLONG took = std::max<ULONGLONG>(1, GetTickCount64() - began);
    std::printf("long screenshot: %d rows in %llu ms (%llu rows/s), %d scroll steps, %d captures\n", kPageHeight, took,
                (kPageHeight - kViewHeight) * 1000ull / took, frame.ScrollSteps(), frame.captures);
    EXPECT_TRUE(frame.FinishedByUser());
    EXPECT_TRUE(frame.ReachedBottom());
    EXPECT_EQ(frame.DisplayedHeight(), kPageHeight);
    // Every wheel turn reached the window under the region (none went to the panel or elsewhere).
    EXPECT_EQ(g_scroller.wheels, frame.ScrollSteps());
    EXPECT_FALSE(IsWindow(frame.OutlineWindows()[0]));
    wchar_t title[64] = {};
    GetWindowTextW(frame.PanelWindow(), title, 64);
    EXPECT_STREQ(title, L"Reached bottom");
    // Two to four captures per step; three steps at the end add nothing.
    EXPECT_GE(frame.captures, 2 * frame.ScrollSteps());
    EXPECT_LE(frame.captures, 4 * frame.ScrollSteps());

    // After the first captures every capture took the memory of an earlier one.
    EXPECT_GE(frame.reused, frame.captures - 3);

    Command(LongScreenshotCommand::Edit, frame.BuildGeneration());
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsOpen(); }, 10000));
    EXPECT_EQ(editorWidth, kPageWidth);
    EXPECT_EQ(editorHeight, kPageHeight);
    const PixelImage& image = editorImage;
    ASSERT_TRUE(image.IsValid());
    ASSERT_EQ(image.height, kPageHeight);
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kPageWidth + x) * 4;
            ASSERT_EQ(std::memcmp(&image.pixels[at / 4], page.pixels.data() + at, 3), 0) << x << "," << y;
            ASSERT_EQ(image.pixels[at / 4] >> 24, 255u) << x << "," << y;
        }
    }
}

// A busy window moves its rows at once but draws the rows it uncovers a few captures later: those captures
// still show the rows as they were there, which are not stitched; the step is captured again until drawn.
TEST_F(LongShotFrameFixture, AWindowThatDrawsLateIsCapturedAgainUntilItHasDrawn) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    g_scroller.lateCaptures = 5;  // two rounds of two captures still alike, and a fifth one
    Start();
    ASSERT_TRUE(WaitForState(LongScreenshotState::Finished));
    EXPECT_TRUE(frame.ReachedBottom());
    EXPECT_EQ(frame.undrawnCaptures, 5 * ((kPageHeight - kViewHeight) / kRowsPerNotch));
    EXPECT_EQ(frame.DisplayedHeight(), kPageHeight);
    Command(LongScreenshotCommand::Edit, frame.BuildGeneration());
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsOpen(); }, 10000));
    ASSERT_EQ(editorHeight, kPageHeight);
    ASSERT_TRUE(editorImage.IsValid());
    for (int y = 0; y < kPageHeight; ++y) {
        for (int x = 0; x < kPageWidth; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * kPageWidth + x) * 4;
            ASSERT_EQ(std::memcmp(&editorImage.pixels[at / 4], page.pixels.data() + at, 3), 0) << x << "," << y;
        }
    }
}

TEST_F(LongShotFrameFixture, AWindowThatNeverScrollsEndsStoppedWithItsImage) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    g_scroller.scrolls = false;
    Start();
    ASSERT_TRUE(WaitForState(LongScreenshotState::Finished));
    EXPECT_GE(g_scroller.wheels, 3);
    EXPECT_FALSE(frame.ReachedBottom());
    EXPECT_FALSE(frame.FinishedByUser());
    wchar_t title[64] = {};
    GetWindowTextW(frame.PanelWindow(), title, 64);
    EXPECT_STREQ(title, L"Screenshot stopped");
    EXPECT_EQ(frame.DisplayedHeight(), kViewHeight);
    EXPECT_TRUE(frame.Active()) << "Edit and Save As stay available";
}

TEST_F(LongShotFrameFixture, StaleResultsAndCommandsHaveNoEffect) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    Start();
    ASSERT_TRUE(WaitForState(LongScreenshotState::Capturing, 5000));
    const std::uint64_t old = frame.BuildGeneration();
    frame.Refresh();
    ASSERT_TRUE(PumpUntil([&] { return frame.BuildGeneration() > old; }));
    Command(LongScreenshotCommand::Cancel, old);  // from the replaced tree
    PumpMessages();
    EXPECT_TRUE(frame.IsOpen());

    // A final answer of an earlier capture: dropped while capturing goes on.
    LongScreenshotResult stale;
    stale.kind = LongScreenshotResultKind::Final;
    stale.captureNumber = frame.CaptureNumber() - 1;
    stale.ok = true;
    frame.OnResult(std::move(stale));
    EXPECT_EQ(frame.State(), LongScreenshotState::Capturing);

    Command(LongScreenshotCommand::Complete, frame.BuildGeneration());
    ASSERT_TRUE(WaitForState(LongScreenshotState::Finished));
    EXPECT_TRUE(frame.FinishedByUser());
    EXPECT_FALSE(frame.ReachedBottom());
}

TEST_F(LongShotFrameFixture, AFailedJobAFullImageOrAPageThatNeverMovedStopTheCapture) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    struct StopCase {
        const char* name;
        bool failed, ok, full, endReached;
        std::int64_t rowsAppended;
        bool reachedBottom;
    };
    const StopCase cases[] = {
        {"failed job", true, false, false, false, 0, false},
        {"full image", false, true, true, false, 9000, false},
        {"never moved", false, true, false, true, 0, false},
        {"end of page", false, true, false, true, 600, true},
    };
    for (const StopCase& c : cases) {
        g_scroller.scrolls = false;  // the cycle itself adds nothing meanwhile
        Start();
        ASSERT_TRUE(WaitForState(LongScreenshotState::Capturing, 5000)) << c.name;
        LongScreenshotResult record;
        record.kind = LongScreenshotResultKind::Frame;
        record.captureNumber = frame.CaptureNumber();
        record.failed = c.failed;
        record.ok = c.ok;
        record.full = c.full;
        record.endReached = c.endReached;
        record.rowsAppended = c.rowsAppended;
        frame.OnResult(std::move(record));
        ASSERT_TRUE(WaitForState(LongScreenshotState::Finished)) << c.name;
        EXPECT_EQ(frame.ReachedBottom(), c.reachedBottom) << c.name;
        EXPECT_EQ(frame.FinishedByUser(), c.reachedBottom) << c.name;
        EXPECT_TRUE(frame.Active()) << c.name << ": Save As and Edit stay available";
    }
}

TEST_F(LongShotFrameFixture, ClosingThePanelTearsEverythingDownAndDropsQueuedResults) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    Start();
    ASSERT_TRUE(WaitForState(LongScreenshotState::Capturing, 5000));
    const std::array<HWND, 4> outlines = frame.OutlineWindows();
    LongScreenshotResult queued;
    queued.captureNumber = frame.CaptureNumber();
    ASSERT_TRUE(frame.Window().post(&LongScreenshotController::OnResult, std::move(queued)));
    ASSERT_EQ(frame.Window().pendingCalls(), 1u);
    HWND host = frame.Window().Handle();
    SendMessageW(frame.PanelWindow(), WM_CLOSE, 0, 0);  // Alt+F4 on the panel: a close posted to the host
    MSG close;
    ASSERT_TRUE(PeekMessageW(&close, host, WM_CLOSE, WM_CLOSE, PM_REMOVE));
    DispatchMessageW(&close);
    EXPECT_FALSE(frame.IsOpen());
    EXPECT_EQ(frame.Window().pendingCalls(), 0u) << "the queued answer is dropped unrun";
    PumpMessages();
    for (HWND bar : outlines)
        EXPECT_FALSE(IsWindow(bar));
    EXPECT_EQ(frame.PanelWindow(), nullptr);
    EXPECT_EQ(frame.State(), LongScreenshotState::Idle);
}

TEST_F(LongShotFrameFixture, ThePanelStaysOnTheVirtualScreenAtTheRightEdge) {
    if (!Create())
        GTEST_SKIP() << "no toolkit popup on this machine";
    const int right = GetSystemMetrics(SM_XVIRTUALSCREEN) + GetSystemMetrics(SM_CXVIRTUALSCREEN);
    region = {right - kPageWidth, 100, right, 100 + kViewHeight};
    SetWindowPos(scroller, nullptr, region.left, region.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    Start();
    ASSERT_TRUE(WaitForState(LongScreenshotState::Capturing, 5000));
    RECT panel{};
    ASSERT_TRUE(GetWindowRect(frame.PanelWindow(), &panel));
    const RECT& kept = frame.PanelRect();
    EXPECT_EQ(panel.left, kept.left);
    const int margin = (kept.right - kept.left - kLongPanelCaptureWidth) / 2;
    EXPECT_LE(kept.right - margin, region.left - 10) << "left of the region";
    EXPECT_GE(kept.left + margin, GetSystemMetrics(SM_XVIRTUALSCREEN));
    Command(LongScreenshotCommand::Complete, frame.BuildGeneration());
    ASSERT_TRUE(WaitForState(LongScreenshotState::Finished));
    ASSERT_TRUE(GetWindowRect(frame.PanelWindow(), &panel));
    EXPECT_LE(panel.right - margin, right) << "the wider result card";
}

}  // namespace
}  // namespace quorv
