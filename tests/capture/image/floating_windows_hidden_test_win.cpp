#include "capture/image/floating_windows_hidden_win.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

#include "app/runtime/window_role_win.h"
#include "capture/image/image_codecs_win.h"
#include "overlays/message_pump_win.h"

namespace quorv {
namespace {

constexpr COLORREF kPage = RGB(20, 160, 60);
constexpr COLORREF kPin = RGB(200, 30, 40);

// A shown window of one colour; a floating role makes it topmost, as pins are.
class ColourWindow {
public:
    ColourWindow(COLORREF colour, WindowRole role, RECT at) {
        const wchar_t* name = colour == kPage ? L"QuorvHiddenTestPage" : L"QuorvHiddenTestPin";
        WNDCLASSEXW cls{};
        cls.cbSize = sizeof(cls);
        cls.lpfnWndProc = DefWindowProcW;
        cls.hInstance = GetModuleHandleW(nullptr);
        cls.hbrBackground = CreateSolidBrush(colour);
        cls.lpszClassName = name;
        RegisterClassExW(&cls);
        const bool floating = role != WindowRole::None;
        window_ = CreateWindowExW(floating ? WS_EX_TOPMOST | WS_EX_TOOLWINDOW : WS_EX_TOOLWINDOW, name, L"", WS_POPUP,
                                  at.left, at.top, at.right - at.left, at.bottom - at.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(window_, nullptr);
        if (floating)
            SetWindowRole(window_, role);
        ShowWindow(window_, SW_SHOWNOACTIVATE);
        UpdateWindow(window_);
    }
    ~ColourWindow() { DestroyWindow(window_); }
    HWND get() const { return window_; }

private:
    HWND window_ = nullptr;
};

// The colour at the screen point as 0x00RRGGBB.
std::optional<std::uint32_t> ColourAt(int x, int y) {
    const std::optional<PixelImage> shot = Utils::CaptureScreenRect(RECT{x, y, x + 1, y + 1});
    if (!shot)
        return std::nullopt;
    return shot->pixels[0] & 0x00FFFFFFu;
}

constexpr std::uint32_t Rgb(COLORREF colour) {
    return (static_cast<std::uint32_t>(GetRValue(colour)) << 16) |
           (static_cast<std::uint32_t>(GetGValue(colour)) << 8) | GetBValue(colour);
}

TEST(FloatingWindowsHidden, OnlyTheFloatingWindowsOverTheAreaGoAndComeBackInFront) {
    ColourWindow page(kPage, WindowRole::None, {100, 100, 400, 300});
    ColourWindow over(kPin, WindowRole::Pin, {150, 150, 250, 250});
    ColourWindow elsewhere(kPin, WindowRole::QrCode, {500, 100, 560, 160});
    ColourWindow panel(kPin, WindowRole::LongScreenshot, {300, 150, 350, 200});
    SetForegroundWindow(over.get());
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == over.get(); }));
    {
        FloatingWindowsHidden hidden(RECT{100, 100, 400, 300}, FloatingWindowsHidden::Which::All, nullptr,
                                     WindowRole::LongScreenshot);
        EXPECT_FALSE(IsWindowVisible(over.get()));
        EXPECT_TRUE(IsWindowVisible(elsewhere.get())) << "a window away from the area was hidden";
        EXPECT_TRUE(IsWindowVisible(panel.get())) << "the capturing feature's own window was hidden";
        EXPECT_TRUE(IsWindowVisible(page.get()));
        ASSERT_EQ(hidden.Windows().size(), 1u);
    }
    EXPECT_TRUE(IsWindowVisible(over.get()));
    EXPECT_NE(GetWindowLongPtrW(over.get(), GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetForegroundWindow(), over.get()) << "the hidden window lost the foreground it had";
}

TEST(FloatingWindowsHidden, ACaptureShowsWhatLiesUnderAFloatingWindowAndTheWindowStays) {
    ColourWindow page(kPage, WindowRole::None, {100, 100, 400, 300});
    ColourWindow pin(kPin, WindowRole::Pin, {150, 150, 250, 250});
    ASSERT_TRUE(PumpUntil([] { return ColourAt(200, 200) == Rgb(kPin) && ColourAt(120, 120) == Rgb(kPage); }))
        << "the windows were not drawn";
    const std::optional<PixelImage> shot = CaptureScreenWithoutFloatingWindows(RECT{100, 100, 400, 300});
    ASSERT_TRUE(shot);
    // (100, 100) to (200, 200) in the capture: the middle of the pin's place, which the page fills.
    EXPECT_EQ(shot->At(100, 100) & 0x00FFFFFFu, Rgb(kPage)) << "the pin is in the capture";
    EXPECT_TRUE(IsWindowVisible(pin.get()));
    EXPECT_TRUE(PumpUntil([] { return ColourAt(200, 200) == Rgb(kPin); })) << "the pin did not show again";
}

}  // namespace
}  // namespace quorv
