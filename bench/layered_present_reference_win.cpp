// layered-present-reference.exe: the yardstick of what presenting a trail costs the window system
// (bench/overlay_load.sh stroke). It shows a click-through topmost layered window of the given size and
// presents the given number of frames at the given rate: each draws a dab of a wave into its kept bitmap
// and hands the window system the damaged rectangle alone (UpdateLayeredWindowIndirect with a dirty
// rectangle), as the gesture overlay presents a frame. Nothing else runs: its CPU is the window system's
// cost of presenting. Afterwards it idles until it is closed (WM_CLOSE), so its CPU can be read.
//   layered-present-reference.exe X Y WIDTH HEIGHT FRAMES_PER_SECOND FRAMES
// Logs "[Reference] presenting WxH" when it starts and "[Reference] presented N frames" when done.

#include <windows.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cwchar>
#include <string>

namespace {

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int Argument(int argc, wchar_t** argv, int index, int fallback) {
    return index < argc ? static_cast<int>(std::wcstol(argv[index], nullptr, 10)) : fallback;
}

// A filled square of premultiplied opaque purple, clipped to the bitmap.
void Dab(std::uint32_t* bits, int width, int height, int cx, int cy, int half) {
    for (int y = cy - half; y < cy + half; ++y) {
        if (y < 0 || y >= height)
            continue;
        for (int x = cx - half; x < cx + half; ++x) {
            if (x >= 0 && x < width)
                bits[std::size_t(y) * width + x] = 0xff8b5cf6u;
        }
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    const int argc = __argc;
    wchar_t** argv = __wargv;
    if (argv == nullptr)
        return 1;
    const int left = Argument(argc, argv, 1, 100);
    const int top = Argument(argc, argv, 2, 100);
    const int width = Argument(argc, argv, 3, 640);
    const int height = Argument(argc, argv, 4, 360);
    const int rate = Argument(argc, argv, 5, 60);
    const int frames = Argument(argc, argv, 6, 180);
    if (width <= 0 || height <= 0 || rate <= 0 || frames <= 0)
        return 1;

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ReferenceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"Quorv_LayeredPresentReference";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(WS_EX_LAYERED | WS_EX_TRANSPARENT | WS_EX_TOPMOST | WS_EX_TOOLWINDOW |
                                      WS_EX_NOACTIVATE,
                                  windowClass.lpszClassName, L"", WS_POPUP, left, top, width, height, nullptr,
                                  nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    HDC memory = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    if (bitmap == nullptr || pixels == nullptr)
        return 1;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    auto* bits = static_cast<std::uint32_t*>(pixels);

    SIZE size{width, height};
    POINT source{0, 0};
    POINT place{left, top};
    BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UPDATELAYEREDWINDOWINFO update{};
    update.cbSize = sizeof(update);
    update.pptDst = &place;
    update.psize = &size;
    update.hdcSrc = memory;
    update.pptSrc = &source;
    update.pblend = &blend;
    update.dwFlags = ULW_ALPHA;
    UpdateLayeredWindowIndirect(window, &update);  // the first frame: all of it, transparent
    ShowWindow(window, SW_SHOWNOACTIVATE);
    OutputDebugStringW((L"[Reference] presenting " + std::to_wstring(width) + L"x" + std::to_wstring(height) + L"\n").c_str());

    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, 0x00000002 /* high resolution */, TIMER_ALL_ACCESS);
    if (timer == nullptr)
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    const LONGLONG period = 10000000LL / rate;  // 100 ns units
    int presented = 0;
    // A wave from the left edge to the right one, as the benchmark's stroke; each frame damages the
    // square around the newest dab and the one before it.
    const int half = 8;
    int lastX = half, lastY = height / 2;
    for (int frame = 1; frame <= frames; ++frame) {
        LARGE_INTEGER due;
        due.QuadPart = -period;
        if (timer != nullptr && SetWaitableTimer(timer, &due, 0, nullptr, nullptr, FALSE))
            WaitForSingleObject(timer, INFINITE);
        const double t = static_cast<double>(frame) / frames;
        const int x = half + static_cast<int>(t * (width - 2 * half));
        const int y = height / 2 + static_cast<int>((height / 2 - 2 * half) * std::sin(t * 6.2831853 * 2));
        Dab(bits, width, height, x, y, half);
        RECT dirty{std::max(0L, static_cast<LONG>(std::min(x, lastX) - half - 2)),
                   std::max(0L, static_cast<LONG>(std::min(y, lastY) - half - 2)),
                   std::min(static_cast<LONG>(width), static_cast<LONG>(std::max(x, lastX) + half + 2)),
                   std::min(static_cast<LONG>(height), static_cast<LONG>(std::max(y, lastY) + half + 2))};
        lastX = x;
        lastY = y;
        GdiFlush();
        UPDATELAYEREDWINDOWINFO part = update;
        part.pptDst = nullptr;
        part.dwFlags = ULW_ALPHA | ULW_EX_NORESIZE;
        part.prcDirty = &dirty;
        if (UpdateLayeredWindowIndirect(window, &part))
            ++presented;
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
    }
    OutputDebugStringW((L"[Reference] presented " + std::to_wstring(presented) + L" frames\n").c_str());
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    if (timer != nullptr)
        CloseHandle(timer);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    return 0;
}
