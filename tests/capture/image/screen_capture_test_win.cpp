#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/desktop/clipboard_owner.h"
#include "app/runtime/ui_dispatch.h"
#include "app/util/startup_log_capture.h"
#include "capture/image/image_codecs.h"
#include "capture/image/image_codecs_win.h"
#include "capture/image/libpng_codec.h"
#include "capture/image/screen_capture_win.h"
#include "tests/support/clipboard_holder_win.h"

namespace quorv {
namespace {

constexpr int kShotWidth = 160;
constexpr int kShotHeight = 120;

// The colour of the test pattern at (x, y) as 0x00RRGGBB.
std::uint32_t PatternColour(int x, int y) {
    return (static_cast<std::uint32_t>(x * 37 % 256) << 16) | (static_cast<std::uint32_t>(y * 53 % 256) << 8) |
           static_cast<std::uint32_t>((x / 8 + y / 8) % 2 == 0 ? 0x20 : 0xD0);
}

LRESULT CALLBACK PatternProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        std::vector<std::uint32_t> pixels(kShotWidth * kShotHeight);
        for (int y = 0; y < kShotHeight; ++y)
            for (int x = 0; x < kShotWidth; ++x)
                pixels[y * kShotWidth + x] = PatternColour(x, y);
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kShotWidth;
        info.bmiHeader.biHeight = -kShotHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        SetDIBitsToDevice(dc, 0, 0, kShotWidth, kShotHeight, 0, 0, 0, kShotHeight, pixels.data(), &info,
                          DIB_RGB_COLORS);
        EndPaint(window, &paint);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// A topmost borderless window painted with the pattern.
class PatternWindow {
public:
    explicit PatternWindow(POINT origin) {
        WNDCLASSW wc{};
        wc.lpfnWndProc = PatternProc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuorvCapturePatternTest";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, wc.lpszClassName, L"pattern", WS_POPUP | WS_VISIBLE,
                                  origin.x, origin.y, kShotWidth, kShotHeight, nullptr, nullptr, wc.hInstance, nullptr);
        UpdateWindow(window_);
    }
    ~PatternWindow() { DestroyWindow(window_); }
    HWND handle() const { return window_; }

private:
    HWND window_ = nullptr;
};

void Pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// True when the capture shows the pattern exactly (blue, green, red).
bool ShowsPattern(const PixelImage& image) {
    for (int y = 0; y < kShotHeight; ++y) {
        for (int x = 0; x < kShotWidth; ++x) {
            if ((image.At(x, y) & 0xFFFFFFu) != PatternColour(x, y))
                return false;
        }
    }
    return true;
}

// The same for raw rows (the long screenshot's frames).
bool ShowsPattern(const Utils::ImageBuffer& image) {
    for (int y = 0; y < kShotHeight; ++y) {
        for (int x = 0; x < kShotWidth; ++x) {
            const std::uint8_t* p = image.pixels.data() + y * image.stride + x * 4;
            const std::uint32_t colour = (p[2] << 16) | (p[1] << 8) | p[0];
            if (colour != PatternColour(x, y))
                return false;
        }
    }
    return true;
}

bool AllOpaque(const PixelImage& image) {
    return std::all_of(image.pixels.begin(), image.pixels.end(), [](std::uint32_t word) { return word >> 24 == 255; });
}

// Captures the window's rectangle until it shows the pattern (the window may take a moment to
// reach the screen), within a deadline.
std::optional<PixelImage> CapturePattern(const PatternWindow& window) {
    RECT rect;
    GetWindowRect(window.handle(), &rect);
    const DWORD deadline = GetTickCount() + 10000;
    std::optional<PixelImage> image;
    do {
        Pump();
        image = Utils::CaptureScreenRect(rect);
        if (image && ShowsPattern(*image))
            return image;
        Sleep(20);
    } while (GetTickCount() < deadline);
    return image;
}

TEST(CaptureScreenRect, CopiesTheScreenPixelExact) {
    PatternWindow window({200, 150});
    const std::optional<PixelImage> image = CapturePattern(window);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, kShotWidth);
    EXPECT_EQ(image->height, kShotHeight);
    EXPECT_TRUE(image->IsValid());
    EXPECT_TRUE(ShowsPattern(*image));
    EXPECT_TRUE(AllOpaque(*image)) << "the screen's fourth bytes never reach the image";

    // Through the system's PNG encoder and libpng's decoder the pixels stay the same.
    const std::vector<std::uint8_t> png = Utils::EncodePng(*image, NoErrorReports());
    ASSERT_FALSE(png.empty());
    const PixelImage decoded = LibPng::DecodePremultiplied(png.data(), png.size());
    ASSERT_TRUE(decoded.IsValid());
    EXPECT_EQ(decoded.pixels, image->pixels);
}

// Captures into the image until the pattern's presence is as wanted, within a deadline.
template <typename Image>
bool CaptureUntil(Utils::ScreenRegionCapture& capture, Image& image, bool pattern) {
    const DWORD deadline = GetTickCount() + 10000;
    do {
        Pump();
        if (capture.CaptureInto(image) && ShowsPattern(image) == pattern)
            return true;
        Sleep(20);
    } while (GetTickCount() < deadline);
    return false;
}

// One capture object taken again and again: every capture shows the screen as it is then, in the
// image's memory of the first capture (as an image and as raw rows).
template <typename Image>
void ExpectRepeatedCapturesFollowTheScreen() {
    PatternWindow window({220, 170});
    ASSERT_TRUE(CapturePattern(window));
    RECT rect;
    GetWindowRect(window.handle(), &rect);
    Utils::ScreenRegionCapture capture(rect, Utils::LayeredWindows::Exclude);
    Image image;
    ASSERT_TRUE(CaptureUntil(capture, image, true));
    EXPECT_EQ(image.width, kShotWidth);
    EXPECT_EQ(image.height, kShotHeight);
    const auto* memory = image.pixels.data();

    ShowWindow(window.handle(), SW_HIDE);
    ASSERT_TRUE(CaptureUntil(capture, image, false)) << "the window's place shows what lies under it";
    EXPECT_EQ(image.pixels.data(), memory);
    ShowWindow(window.handle(), SW_SHOWNOACTIVATE);
    UpdateWindow(window.handle());
    ASSERT_TRUE(CaptureUntil(capture, image, true));
    EXPECT_EQ(image.pixels.data(), memory);
    EXPECT_EQ(image.pixels.size() * sizeof(image.pixels[0]), static_cast<std::size_t>(kShotWidth * kShotHeight * 4));
}

TEST(ScreenRegionCapture, RepeatedCapturesFollowTheScreenInTheSameMemory) {
    ExpectRepeatedCapturesFollowTheScreen<PixelImage>();
    ExpectRepeatedCapturesFollowTheScreen<Utils::ImageBuffer>();
}

TEST(ScreenRegionCapture, AnEmptyRectangleLeavesTheImageAsItWas) {
    Utils::ScreenRegionCapture capture(RECT{50, 50, 50, 80}, Utils::LayeredWindows::Include);
    Utils::ImageBuffer image;
    image.width = 2;
    image.height = 1;
    image.stride = 8;
    image.pixels.assign(8, 7);
    const Utils::ImageBuffer before = image;
    EXPECT_FALSE(capture.CaptureInto(image));
    EXPECT_EQ(image.pixels, before.pixels);
    EXPECT_EQ(image.width, before.width);
    EXPECT_EQ(image.height, before.height);
    EXPECT_EQ(image.stride, before.stride);
    PixelImage words{2, 1, {7, 8}};
    EXPECT_FALSE(capture.CaptureInto(words));
    EXPECT_EQ(words.pixels, (std::vector<std::uint32_t>{7, 8}));
    EXPECT_EQ(words.width, 2);
}

TEST(CaptureScreenRect, EmptyRectangleGivesNothingAndOneLogLine) {
    std::vector<std::string> lines;
    std::optional<PixelImage> none;
    std::optional<PixelImage> inverted;
    {
        testing_support::StartupLogCapture log;
        none = Utils::CaptureScreenRect(RECT{50, 50, 50, 80});
        inverted = Utils::CaptureScreenRect(RECT{50, 50, 80, 40});
        lines = log.Lines();
    }
    EXPECT_FALSE(none);
    EXPECT_FALSE(inverted);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("0x30"), std::string::npos);
    EXPECT_NE(lines[1].find("30x-10"), std::string::npos);
}

// A 200 x 150 image whose alpha is not 255 (colours premultiplied), with a zero alpha every 7th column.
PixelImage ClipboardImage() {
    PixelImage image{200, 150, std::vector<std::uint32_t>(200 * 150)};
    for (int y = 0; y < 150; ++y) {
        for (int x = 0; x < 200; ++x) {
            const std::uint32_t straight = static_cast<std::uint32_t>((x % 7) * 40) << 24 |
                                           static_cast<std::uint32_t>((x + y) & 0xFF) << 16 |
                                           static_cast<std::uint32_t>(y) << 8 | static_cast<std::uint32_t>(x);
            image.pixels[y * 200 + x] = PremultipliedPixel(straight);
        }
    }
    return image;
}

TEST(CopyImageToClipboard, PlacesAnOpaqueBottomUpDibAndABitmap) {
    PatternWindow window({600, 150});
    // The test thread plays the UI thread, whose owner window opens every clipboard write.
    UiDispatcher ui;
    ui.Attach(window.handle());
    Utils::ClipboardOwner owner{ui};
    const PixelImage image = ClipboardImage();
    EXPECT_TRUE(Utils::CopyImageToClipboard(owner, image, NoErrorReports()));
    EXPECT_NE(owner.Window(), nullptr);
    EXPECT_EQ(GetClipboardOwner(), owner.Window());
    ui.Attach(nullptr);

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    HANDLE block = GetClipboardData(CF_DIB);
    ASSERT_NE(block, nullptr);
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof(header));
    EXPECT_EQ(header.biWidth, 200);
    EXPECT_EQ(header.biHeight, 150);  // bottom-up
    EXPECT_EQ(header.biBitCount, 32);
    EXPECT_EQ(header.biCompression, static_cast<DWORD>(BI_RGB));
    ASSERT_GE(GlobalSize(block), sizeof(header) + image.pixels.size() * 4);
    const std::uint8_t* rows = data + header.biSize;
    bool same = true;
    for (int y = 0; y < 150 && same; ++y) {
        const std::uint8_t* row = rows + (149 - y) * 800;
        for (int x = 0; x < 200 && same; ++x) {
            // Straight colours, opaque.
            const std::uint32_t expected = StraightPixel(image.pixels[y * 200 + x]) | 0xFF000000u;
            std::uint32_t placed = 0;
            std::memcpy(&placed, row + x * 4, 4);
            same = placed == expected;
            EXPECT_TRUE(same) << x << "," << y << ": " << std::hex << placed << " for " << expected;
        }
    }
    GlobalUnlock(block);
    CloseClipboard();
}

// The image clipboard's failed steps, as category/name.
class RecordedClipboardSteps final : public ErrorReports {
public:
    bool IsEnabled() const override { return true; }
    void RecordEvent(std::string category, std::string name, std::string, DiagnosticFields) override {
        steps.push_back(category + "/" + name);
    }

    std::vector<std::string> steps;
};

TEST(CopyImageToClipboard, PlacesNothingWhileAnotherWindowHoldsTheClipboard) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    const wchar_t kText[] = L"kept";
    HGLOBAL text = GlobalAlloc(GMEM_MOVEABLE, sizeof(kText));
    std::memcpy(GlobalLock(text), kText, sizeof(kText));
    GlobalUnlock(text);
    SetClipboardData(CF_UNICODETEXT, text);
    CloseClipboard();

    std::mutex lock;
    std::condition_variable changed;
    bool holding = false;
    bool release = false;
    std::thread holder([&] {
        HWND window = CreateWindowExW(0, L"STATIC", L"holder", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
        const bool opened = OpenClipboard(window) != FALSE;
        {
            std::lock_guard<std::mutex> hold(lock);
            holding = opened;
            release = !opened;
        }
        changed.notify_all();
        std::unique_lock<std::mutex> wait(lock);
        changed.wait(wait, [&] { return release; });
        if (opened)
            CloseClipboard();
        DestroyWindow(window);
    });
    {
        std::unique_lock<std::mutex> wait(lock);
        changed.wait(wait, [&] { return holding || release; });
    }
    ASSERT_TRUE(holding);
    // It gives up after its retries, placing nothing, and says so in the reports it was handed.
    RecordedClipboardSteps reports;
    UiDispatcher noUiWindow;
    Utils::ClipboardOwner owner{noUiWindow};
    EXPECT_FALSE(Utils::CopyImageToClipboard(owner, ClipboardImage(), reports));
    EXPECT_EQ(reports.steps, (std::vector<std::string>{"image_clipboard/open_failed"}));
    {
        std::lock_guard<std::mutex> hold(lock);
        release = true;
    }
    changed.notify_all();
    holder.join();

    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_FALSE(IsClipboardFormatAvailable(CF_DIB));
    HANDLE kept = GetClipboardData(CF_UNICODETEXT);
    ASSERT_NE(kept, nullptr);
    EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(kept)), kText);
    GlobalUnlock(kept);
    CloseClipboard();
}

TEST(CopyImageToClipboard, WaitsForAWindowThatHoldsTheClipboardForAMoment) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    CloseClipboard();
    {
        test_support::ClipboardHolder holder(std::chrono::milliseconds{100});
        ASSERT_TRUE(holder.opened());
        UiDispatcher noUiWindow;
        Utils::ClipboardOwner owner{noUiWindow};
        EXPECT_TRUE(Utils::CopyImageToClipboard(owner, ClipboardImage(), NoErrorReports()));
    }
    ASSERT_TRUE(OpenClipboard(nullptr));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_DIB));
    EXPECT_TRUE(IsClipboardFormatAvailable(CF_BITMAP));
    CloseClipboard();
}

}  // namespace
}  // namespace quorv
