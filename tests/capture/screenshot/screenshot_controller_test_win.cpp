// The screenshot controller under Wine with its real overlay: a cancel closes the capture no sooner than
// 60 ms after it, and not while the right button is held, so that the release never reaches the window
// under the overlay; a second capture reuses the hidden window with the new desktop; the results and keys
// that reach the host window belong to the capture on screen. No input hook runs here, so the right button
// reaches the overlay as it does when the hook does not take it.

#include "capture/screenshot/screenshot_controller_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <thread>

#include "app/config/config_manager.h"
#include "app/desktop/utils_clipboard_win.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "app/runtime/workers.h"
#include "app/telemetry/error_reports.h"
#include "app/util/text_conversion.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/surface/magnifier.h"
#include "capture/surface/native_image_surface.h"
#include "input/hooks/hook_messages.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/popup/toolkit_application.h"
#include "overlays/recorded_tips.h"
#include "overlays/ui_dispatch_window_win.h"
#include "tests/capture/screenshot/screenshot_controller_rig_win.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

void PressRightButton(bool down) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = down ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_RIGHTUP;
    SendInput(1, &input, sizeof input);
}

bool RightButtonDown() {
    return (GetAsyncKeyState(VK_RBUTTON) & 0x8000) != 0;
}

struct HeldCancelFixture : ::testing::Test, ScreenshotControllerRig {
    void SetUp() override {
        if (RightButtonDown())
            PressRightButton(false);
    }
    void TearDown() override {
        if (RightButtonDown())
            PressRightButton(false);
        background.Join();  // no job made ahead runs once the controller's window goes
        if (frame.IsOpen())
            DestroyWindow(frame.OwnWindow());
        PumpMessages();
    }
    bool Closed() const { return !frame.IsRequested(); }
    // The cancel as the overlay's frame receives it from a right click.
    void Cancel() { PostMessageW(frame.OwnWindow(), WM_RBUTTONUP, 0, 0); }
};

TEST_F(HeldCancelFixture, CancelClosesNoSoonerThanSixtyMilliseconds) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const ULONGLONG cancelledAt = GetTickCount64();
    Cancel();
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_GE(GetTickCount64() - cancelledAt, 60u);
    EXPECT_FALSE(frame.OverlayVisible());
}

TEST_F(HeldCancelFixture, CancelWithTheRightButtonHeldClosesOnlyAfterTheRelease) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    PressRightButton(true);
    ASSERT_TRUE(PumpUntil(RightButtonDown, 5000)) << "the right button press did not register";
    const ULONGLONG cancelledAt = GetTickCount64();
    Cancel();
    // Held for half a second: the overlay stays all that time.
    EXPECT_FALSE(PumpUntil([&] { return Closed(); }, 500)) << "closed while the right button was held";
    EXPECT_TRUE(frame.OverlayVisible());
    PressRightButton(false);
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000)) << "the release did not close the overlay";
    EXPECT_GE(GetTickCount64() - cancelledAt, 500u);
}

// Puts the cursor at a point and waits until it stays there. Under Wine a move goes through the X server, and a
// pointer event of an earlier move still queued there can put the cursor back a moment later (seen: a picker
// nudge that started from the pointer's place before the last nudge): the cursor counts as there once five looks
// in a row, with the messages pumped between them, find it there.
bool CursorSettledAt(POINT point) {
    int seen = 0;
    return PumpUntil(
        [&] {
            POINT cursor{};
            if (GetCursorPos(&cursor) && cursor.x == point.x && cursor.y == point.y)
                return ++seen >= 5;
            seen = 0;
            SetCursorPos(point.x, point.y);
            return false;
        },
        10000);
}

// A topmost window of one colour, which the test can change.
class ColourWindow {
public:
    ColourWindow(int x, int y, COLORREF colour) : colour_(colour) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuorvScreenshotColourTest";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"colour", WS_POPUP | WS_VISIBLE,
                                  x, y, 120, 80, nullptr, nullptr, wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
    }
    ~ColourWindow() { DestroyWindow(window_); }
    void Paint(COLORREF colour) {
        colour_ = colour;
        InvalidateRect(window_, nullptr, TRUE);
        UpdateWindow(window_);
    }
    // The colour the screen shows in the window's middle, as a 0xRRGGBB word.
    std::uint32_t OnScreen() const {
        RECT rect;
        GetWindowRect(window_, &rect);
        HDC screen = GetDC(nullptr);
        const COLORREF shown = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        ReleaseDC(nullptr, screen);
        return Word(shown);
    }
    POINT Middle() const {
        RECT rect;
        GetWindowRect(window_, &rect);
        return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    }
    static std::uint32_t Word(COLORREF colour) {
        return (std::uint32_t(GetRValue(colour)) << 16) | (std::uint32_t(GetGValue(colour)) << 8) | GetBValue(colour);
    }

private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
        if (message == WM_PAINT) {
            auto* self = reinterpret_cast<ColourWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            HBRUSH brush = CreateSolidBrush(self != nullptr ? self->colour_ : RGB(0, 0, 0));
            FillRect(dc, &paint.rcPaint, brush);
            DeleteObject(brush);
            EndPaint(window, &paint);
            return 0;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }

    HWND window_ = nullptr;
    COLORREF colour_;
};

// The colour (0xRRGGBB) of the overlay's captured desktop at a screen point, read on its render thread;
// nothing when it cannot be read.
std::optional<std::uint32_t> CapturedColour(ScreenshotController& frame, POINT point) {
    lumo::Win32Window* window = frame.Popup().Window();
    std::shared_ptr<NativeImageSurface> surface = frame.Surface();
    if (window == nullptr || !surface)
        return std::nullopt;
    auto read = std::make_shared<std::atomic<std::int64_t>>(-1);
    const int x = point.x - GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int y = point.y - GetSystemMetrics(SM_YVIRTUALSCREEN);
    window->postToRenderThread([surface, read, x, y] {
        const AnnotationDocument& document = surface->Document();
        if (x >= 0 && y >= 0 && x < document.Width() && y < document.Height())
            read->store(document.Pixels()[std::size_t(y) * std::size_t(document.Width()) + std::size_t(x)] & 0xFFFFFFu);
    });
    if (!PumpUntil([&] { return read->load() >= 0; }, 5000))
        return std::nullopt;
    return static_cast<std::uint32_t>(read->load());
}

// The overlay's window waits hidden between captures and the next capture shows what the screen holds
// then: the same toolkit window, a new surface over the new desktop, the old one let go.
TEST_F(HeldCancelFixture, TheSecondCaptureReusesTheHiddenWindowWithTheNewDesktop) {
    ColourWindow colour(200, 200, RGB(200, 30, 40));
    ASSERT_TRUE(PumpUntil([&] { return colour.OnScreen() == 0xC81E28u; }, 10000)) << "the first colour did not show";
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const void* firstWindow = frame.Popup().NativeWindow();
    const std::weak_ptr<NativeImageSurface> firstSurface = frame.Surface();
    EXPECT_EQ(CapturedColour(frame, colour.Middle()), std::optional<std::uint32_t>(0xC81E28u));

    frame.Close();
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    ASSERT_NE(frame.Popup().Window(), nullptr) << "the overlay's window was not kept";
    EXPECT_FALSE(IsWindowVisible(static_cast<HWND>(frame.Popup().NativeWindow())));
    EXPECT_FALSE(frame.OverlayVisible());
    EXPECT_TRUE(firstSurface.expired()) << "the first capture's surface was kept";

    colour.Paint(RGB(20, 180, 60));
    ASSERT_TRUE(PumpUntil([&] { return colour.OnScreen() == 0x14B43Cu; }, 10000)) << "the second colour did not show";
    frame.Start(CaptureMode::Free, std::nullopt, L"second");
    ASSERT_TRUE(PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000));
    ASSERT_TRUE(frame.OverlayVisible());
    EXPECT_EQ(frame.Popup().NativeWindow(), firstWindow) << "a new window was made";
    EXPECT_EQ(CapturedColour(frame, colour.Middle()), std::optional<std::uint32_t>(0x14B43Cu))
        << "the overlay shows the first capture";
}

// How many words of memory the overlay's surface holds ready for a copy, read on its render thread; nothing
// when it cannot be read.
std::optional<std::size_t> CopyRoom(ScreenshotController& frame) {
    lumo::Win32Window* window = frame.Popup().Window();
    std::shared_ptr<NativeImageSurface> surface = frame.Surface();
    if (window == nullptr || !surface)
        return std::nullopt;
    auto room = std::make_shared<std::atomic<std::int64_t>>(-1);
    window->postToRenderThread([surface, room] { room->store(static_cast<std::int64_t>(surface->CopyRegionRoom())); });
    if (!PumpUntil([&] { return room->load() >= 0; }, 5000))
        return std::nullopt;
    return static_cast<std::size_t>(room->load());
}

// While a region is chosen, memory for a copy of the whole desktop reaches the surface (a copy's region is
// written there); the picker's Ctrl+C copies the colour of the capture on screen, the first capture's and
// then the second's.
TEST_F(HeldCancelFixture, EachCaptureGetsMemoryForACopyAndThePickerReadsItsDesktop) {
    ColourWindow colour(200, 200, RGB(200, 30, 40));
    const std::size_t desktopWords =
        std::size_t(GetSystemMetrics(SM_CXVIRTUALSCREEN)) * std::size_t(GetSystemMetrics(SM_CYVIRTUALSCREEN));
    for (const COLORREF shown : {RGB(200, 30, 40), RGB(20, 180, 60)}) {
        colour.Paint(shown);
        ASSERT_TRUE(PumpUntil([&] { return colour.OnScreen() == ColourWindow::Word(shown); }, 10000));
        ASSERT_TRUE(ShowOverlay(L"held cancel"));
        EXPECT_TRUE(PumpUntil([&] { return CopyRoom(frame) == std::optional<std::size_t>(desktopWords); }, 10000))
            << "no memory for a copy reached the surface";
        // The picker reads the capture where the cursor is when Ctrl+C comes.
        const POINT middle = colour.Middle();
        ASSERT_TRUE(CursorSettledAt(middle)) << "the cursor does not stay at the window's middle";
        POINT cursor{};
        GetCursorPos(&cursor);
        const std::wstring expected = Utf8ToWide(MagnifierColorText(0xFF000000u | ColourWindow::Word(shown), false));
        SendMessageW(frame.OwnWindow(), kScreenshotShortcutMsg, kVkC, 0x2);  // Ctrl+C
        EXPECT_TRUE(PumpUntil([&] { return Utils::GetClipboardText() == expected; }, 5000))
            << "the clipboard holds " << WideToUtf8(Utils::GetClipboardText()) << " (the cursor at " << cursor.x << ","
            << cursor.y << ", the capture's colour there: " << std::hex << CapturedColour(frame, cursor).value_or(0) << ")";
        frame.Close();
        ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    }
}

// The toolbar's icon of one name and the toolbar's theme, as the overlay's surface holds them (read on its
// render thread); nothing when they cannot be read.
struct ShownToolbar {
    const lumo::Image* closeIcon = nullptr;
    bool dark = false;
};
std::optional<ShownToolbar> ToolbarShown(ScreenshotController& frame) {
    lumo::Win32Window* window = frame.Popup().Window();
    std::shared_ptr<NativeImageSurface> surface = frame.Surface();
    if (window == nullptr || !surface)
        return std::nullopt;
    auto shown = std::make_shared<std::optional<ShownToolbar>>();
    auto done = std::make_shared<std::atomic<bool>>(false);
    window->postToRenderThread([surface, shown, done] {
        const ImageToolbarModel& model = surface->ToolbarModel();
        const auto icon = model.icons.find("cancel");
        if (icon != model.icons.end())
            *shown = ShownToolbar{icon->second.get(), model.dark};
        done->store(true);
    });
    if (!PumpUntil([&] { return done->load(); }, 5000))
        return std::nullopt;
    return *shown;
}

// A later capture shows the toolbar the first one decoded while the theme stays; after a change of the
// theme (the general settings' refresh) the toolbar is decoded again, in the new theme.
TEST_F(HeldCancelFixture, LaterCapturesReuseTheToolbarUntilTheThemeChanges) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const std::optional<ShownToolbar> first = ToolbarShown(frame);
    ASSERT_TRUE(first.has_value());
    ASSERT_NE(first->closeIcon, nullptr);
    EXPECT_FALSE(first->dark);
    struct Step {
        const char* theme;
        bool refresh;  // the settings' refresh reaches the shown overlay
        bool sameIcons;
        bool dark;
    } steps[] = {{"light", false, true, false}, {"dark", true, false, true}, {"dark", false, true, true}};
    const lumo::Image* previous = first->closeIcon;
    for (const Step& step : steps) {
        config.Set("", {{"general", {{"theme", step.theme}}}});
        if (step.refresh)
            frame.RefreshAppearance();
        frame.Close();
        ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
        frame.Start(CaptureMode::Free, std::nullopt, L"again");
        ASSERT_TRUE(PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000));
        ASSERT_TRUE(frame.OverlayVisible());
        const std::optional<ShownToolbar> shown = ToolbarShown(frame);
        ASSERT_TRUE(shown.has_value()) << step.theme;
        EXPECT_EQ(shown->closeIcon == previous, step.sameIcons) << step.theme;
        EXPECT_EQ(shown->dark, step.dark) << step.theme;
        previous = shown->closeIcon;
    }
}

// A surface result on its way to the UI thread, as the render thread hands it over.
std::shared_ptr<ScreenshotResultHop> SelectionHop(bool selecting) {
    auto hop = std::make_shared<ScreenshotResultHop>();
    hop->result.kind = ImageResultKind::SelectionState;
    hop->result.flag = selecting;
    return hop;
}

bool RunPosted(ScreenshotController& frame) {
    return PumpUntil([&] { return frame.Window().pendingCalls() == 0; });
}

// The surface's results count only for the capture they come from: one carried from an earlier capture is
// dropped when it arrives.
TEST_F(HeldCancelFixture, AResultOfAnEarlierCaptureIsDropped) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const std::uint64_t generation = frame.CaptureGeneration();
    ASSERT_TRUE(frame.Window().post(&ScreenshotController::OnResultHop, generation - 1, SelectionHop(true)));
    ASSERT_TRUE(RunPosted(frame));
    EXPECT_FALSE(frame.SelectionExists()) << "a result of the earlier capture was taken";
    ASSERT_TRUE(frame.Window().post(&ScreenshotController::OnResultHop, generation, SelectionHop(true)));
    ASSERT_TRUE(RunPosted(frame));
    EXPECT_TRUE(frame.SelectionExists());
}

// The keyboard hook posts the overlay's shortcut keys to the host window with their modifier bits: an arrow
// moves the picker a pixel, five with Shift.
TEST_F(HeldCancelFixture, TheHooksShortcutKeysReachTheOverlay) {
    ASSERT_TRUE(SetCursorPos(300, 300));
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const struct {
        WPARAM key;
        LPARAM bits;  // repeat 1, Ctrl 2, Shift 8
        int dx;
        int dy;
    } cases[] = {{VK_RIGHT, 0x8, 5, 0}, {VK_DOWN, 0, 0, 1}, {VK_LEFT, 0x1, -1, 0}, {VK_UP, 0x8 | 0x2, 0, -5}};
    POINT before{300, 300};
    for (const auto& c : cases) {
        ASSERT_TRUE(CursorSettledAt(before)) << "the cursor does not stay at " << before.x << "," << before.y;
        SendMessageW(frame.OwnWindow(), kScreenshotShortcutMsg, c.key, c.bits);
        POINT after{};
        EXPECT_TRUE(PumpUntil([&] {
            return GetCursorPos(&after) && after.x == before.x + c.dx && after.y == before.y + c.dy;
        })) << "key "
            << c.key << ": the pointer went from " << before.x << "," << before.y << " to " << after.x << ","
            << after.y;
        before = {before.x + c.dx, before.y + c.dy};
    }
}

// The hooks close a capture from their own thread: the close reaches the UI thread as a posted call, and a
// right click after it is left to the window under the pointer.
TEST_F(HeldCancelFixture, ACloseFromAnotherThreadEndsTheCaptureOnTheUiThread) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    std::thread([&] { frame.Close(); }).join();
    EXPECT_FALSE(frame.OverlayVisible());
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_TRUE(frame.Surface() == nullptr) << "the capture's surface was kept";
    SendMessageW(frame.OwnWindow(), WM_RBUTTONUP, 0, 0);
    EXPECT_FALSE(frame.Window().timerRunning("close")) << "a right click without a capture armed a close";
}

// A failure on the render thread closes the host window: the capture ends with it, and the next start makes
// the windows again.
TEST_F(HeldCancelFixture, AfterTheHostWindowClosedTheNextStartMakesItAgain) {
    ASSERT_TRUE(ShowOverlay(L"held cancel"));
    const std::uint64_t generation = frame.CaptureGeneration();
    PostMessageW(frame.OwnWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return !frame.IsOpen(); }, 5000));
    EXPECT_FALSE(frame.IsRequested());
    EXPECT_FALSE(frame.OverlayVisible());
    EXPECT_EQ(frame.OwnWindow(), nullptr);
    EXPECT_EQ(frame.Popup().Window(), nullptr);
    EXPECT_GT(frame.CaptureGeneration(), generation);

    frame.Start(CaptureMode::Free, std::nullopt, L"after close");
    ASSERT_TRUE(PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000));
    EXPECT_TRUE(frame.OverlayVisible());
    EXPECT_TRUE(frame.IsOpen());
}

}  // namespace
}  // namespace quorv
