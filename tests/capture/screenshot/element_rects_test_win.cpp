#include "capture/screenshot/element_rects_win.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "tests/support/wine_detection_win.h"

namespace quorv {
namespace {

// A top-level window with buttons: one of fair size, one too small to offer, one hanging over its edge.
class ElementScanWindow {
public:
    static constexpr RECT kFrame{120, 140, 520, 440};

    ElementScanWindow() {
        window_ = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"element scan", WS_POPUP | WS_VISIBLE, kFrame.left,
                                  kFrame.top, kFrame.right - kFrame.left, kFrame.bottom - kFrame.top, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr);
        AddButton(L"Large", 20, 30, 120, 40);
        AddButton(L"Tiny", 200, 30, 10, 10);
        AddButton(L"Over the edge", 340, 200, 200, 60);
    }
    ~ElementScanWindow() {
        if (window_ != nullptr)
            DestroyWindow(window_);
    }
    HWND Handle() const { return window_; }

private:
    void AddButton(const wchar_t* text, int x, int y, int width, int height) {
        CreateWindowExW(0, L"BUTTON", text, WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, x, y, width, height, window_,
                        nullptr, GetModuleHandleW(nullptr), nullptr);
    }

    HWND window_ = nullptr;
};

// Runs the scan on another thread, as the overlay does, while this thread answers the window's messages.
std::vector<ScreenRect> ScanFromAnotherThread(HWND window) {
    std::vector<ScreenRect> rects;
    std::atomic<bool> done{false};
    std::thread scan([&] {
        rects = CollectUiaElementRects(window);
        done = true;
    });
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done && std::chrono::steady_clock::now() < deadline) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    scan.join();
    return rects;
}

TEST(ElementRectsTest, GoneWindowsGiveNothing) {
    EXPECT_TRUE(CollectUiaElementRects(nullptr).empty());
    HWND gone = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(gone, nullptr);
    DestroyWindow(gone);
    EXPECT_TRUE(CollectUiaElementRects(gone).empty());
}

TEST(ElementRectsTest, ElementsLieInsideTheWindowAreLargeEnoughAndListedOnce) {
    ElementScanWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    const std::vector<ScreenRect> rects = ScanFromAnotherThread(window.Handle());
    // Wine 8 registers no UI Automation client class: the list is empty there and the overlay keeps offering
    // the windows alone. On Windows it reads the buttons: the large one is there and the rules hold for all.
    if (!test_support::RunningUnderWine())
        EXPECT_FALSE(rects.empty()) << "UI Automation read no element of the window";
    const RECT frame = ElementScanWindow::kFrame;
    bool largeFound = false;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ScreenRect& r = rects[i];
        SCOPED_TRACE(::testing::Message()
                     << "element " << i << ": " << r.left << "," << r.top << " - " << r.right << "," << r.bottom);
        EXPECT_GE(r.left, frame.left);
        EXPECT_GE(r.top, frame.top);
        EXPECT_LE(r.right, frame.right);
        EXPECT_LE(r.bottom, frame.bottom);
        EXPECT_GE(r.right - r.left, 16);
        EXPECT_GE(r.bottom - r.top, 16);
        for (std::size_t j = 0; j < i; ++j) {
            EXPECT_FALSE(rects[j].left == r.left && rects[j].top == r.top && rects[j].right == r.right &&
                         rects[j].bottom == r.bottom);
        }
        largeFound = largeFound || (r.left == frame.left + 20 && r.top == frame.top + 30 &&
                                    r.right == frame.left + 140 && r.bottom == frame.top + 70);
    }
    if (!rects.empty())
        EXPECT_TRUE(largeFound) << rects.size() << " elements without the large button";
    std::printf("[ element scan ] %zu element rectangles\n", rects.size());
}

TEST(ElementRectsTest, AStoppedScanOffersNothing) {
    ElementScanWindow window;
    ASSERT_NE(window.Handle(), nullptr);
    EXPECT_TRUE(CollectUiaElementRects(window.Handle(), [] { return true; }).empty());
}

}  // namespace
}  // namespace quorv
