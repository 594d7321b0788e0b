// The screenshot frame under Wine with its real overlay: a cancel closes the capture no sooner than
// 60 ms after it, and not while the right button is held, so that the release never reaches the window
// under the overlay; a second capture reuses the hidden window with the new desktop. No input hook runs here, so the right button reaches the overlay as it does when
// the hook does not take it.

#include "capture/screenshot/screenshot_frame_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>

#include "app/config/config_manager.h"
#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "app/runtime/ui_dispatch.h"
#include "app/telemetry/error_reports.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/platform/win32_window.h"
#include "overlays/message_pump_win.h"
#include "overlays/recorded_tips.h"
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

struct HeldCancelFixture : ::testing::Test {
    void SetUp() override {
        config.Set("", {{"general", {{"theme", "light"}}}});
        if (RightButtonDown())
            PressRightButton(false);
    }
    void TearDown() override {
        if (RightButtonDown())
            PressRightButton(false);
        if (frame.IsWindow())
            DestroyWindow(frame.Handle());
        PumpMessages();
    }
    // Starts a capture and waits for its overlay; false when this machine shows none.
    bool ShowOverlay() {
        if (frame.Create(nullptr, nullptr, L"", WS_POPUP, WS_EX_TOOLWINDOW) == nullptr)
            return false;
        frame.Start(0, nullptr, L"held cancel");
        return PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000) &&
               frame.OverlayVisible();
    }
    bool Closed() const { return !frame.IsRequested(); }
    // The cancel as the overlay's frame receives it from a right click.
    void Cancel() { PostMessageW(frame.OwnWindow(), WM_RBUTTONUP, 0, 0); }

    ConfigManager config;
    const test_support::LoadedResources resources;  // the toolbar's icons
    RecordedTips tips;
    UiDispatcher dispatch;  // no main window attached: nothing reaches a UI thread
    Utils::ClipboardOwner clipboard{dispatch};
    CScreenshotFrame frame{config,   tips,      FallbackTexts(),          NoErrorReports(),
                           dispatch, clipboard, {.resources = &resources}};
};

TEST_F(HeldCancelFixture, CancelClosesNoSoonerThanSixtyMilliseconds) {
    ASSERT_TRUE(ShowOverlay());
    const ULONGLONG cancelledAt = GetTickCount64();
    Cancel();
    ASSERT_TRUE(PumpUntil([&] { return Closed(); }, 5000));
    EXPECT_GE(GetTickCount64() - cancelledAt, 60u);
    EXPECT_FALSE(frame.OverlayVisible());
}

TEST_F(HeldCancelFixture, CancelWithTheRightButtonHeldClosesOnlyAfterTheRelease) {
    ASSERT_TRUE(ShowOverlay());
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
std::optional<std::uint32_t> CapturedColour(CScreenshotFrame& frame, POINT point) {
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
    ASSERT_TRUE(ShowOverlay());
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
    frame.Start(0, nullptr, L"second");
    ASSERT_TRUE(PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000));
    ASSERT_TRUE(frame.OverlayVisible());
    EXPECT_EQ(frame.Popup().NativeWindow(), firstWindow) << "a new window was made";
    EXPECT_EQ(CapturedColour(frame, colour.Middle()), std::optional<std::uint32_t>(0x14B43Cu))
        << "the overlay shows the first capture";
}

// The toolbar's icon of one name and the toolbar's theme, as the overlay's surface holds them (read on its
// render thread); nothing when they cannot be read.
struct ShownToolbar {
    const lumo::Image* closeIcon = nullptr;
    bool dark = false;
};
std::optional<ShownToolbar> ToolbarShown(CScreenshotFrame& frame) {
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
    ASSERT_TRUE(ShowOverlay());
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
        frame.Start(0, nullptr, L"again");
        ASSERT_TRUE(PumpUntil([&] { return frame.OverlayVisible() || !frame.IsRequested(); }, 60000));
        ASSERT_TRUE(frame.OverlayVisible());
        const std::optional<ShownToolbar> shown = ToolbarShown(frame);
        ASSERT_TRUE(shown.has_value()) << step.theme;
        EXPECT_EQ(shown->closeIcon == previous, step.sameIcons) << step.theme;
        EXPECT_EQ(shown->dark, step.dark) << step.theme;
        previous = shown->closeIcon;
    }
}

}  // namespace
}  // namespace quorv
