// screen-reference.exe: what the screenshot overlay's steps cost the window system alone, the yardstick
// of bench/overlay_load.sh (cycles and copy modes). Each round copies the whole virtual screen into a
// 32-bit DIB section with BitBlt (as the capture does), shows that picture full screen in a topmost
// layered popup (UpdateLayeredWindow, then ShowWindow, as the overlay does) and hides it, and places a
// 1200 x 700 CF_DIB block on the clipboard (open, empty, set, close). Every round logs one line:
//   [Reference] screen copy N ms, layered show N ms, clipboard N ms
// through the debug output, as quorv.exe logs. Arguments: the number of rounds (10 unless given).

#include <windows.h>

#include <cstdint>
#include <cstring>
#include <cwchar>
#include <cwctype>

namespace {

double NowMs() {
    LARGE_INTEGER frequency{}, now{};
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&now);
    return double(now.QuadPart) * 1000.0 / double(frequency.QuadPart);
}

HBITMAP MakeSection(HDC dc, int width, int height, void** bits) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(dc, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// The screen into a fresh DIB section of `memory`; the section stays selected (the caller deletes it).
HBITMAP CopyScreen(HDC memory, int left, int top, int width, int height) {
    HDC screen = GetDC(nullptr);
    void* bits = nullptr;
    HBITMAP section = MakeSection(screen, width, height, &bits);
    if (section != nullptr) {
        SelectObject(memory, section);
        BitBlt(memory, 0, 0, width, height, screen, left, top, SRCCOPY | CAPTUREBLT);
        GdiFlush();
        // Opaque, as the overlay shows the capture.
        auto* words = static_cast<std::uint32_t*>(bits);
        for (std::size_t i = 0, n = std::size_t(width) * std::size_t(height); i < n; ++i)
            words[i] |= 0xFF000000u;
    }
    ReleaseDC(nullptr, screen);
    return section;
}

bool PlaceClipboardDib(HWND owner, int width, int height) {
    const SIZE_T bytes = sizeof(BITMAPINFOHEADER) + SIZE_T(width) * SIZE_T(height) * 4;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (block == nullptr)
        return false;
    auto* header = static_cast<BITMAPINFOHEADER*>(GlobalLock(block));
    std::memset(header, 0x7F, bytes);
    *header = BITMAPINFOHEADER{};
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biWidth = width;
    header->biHeight = height;
    header->biPlanes = 1;
    header->biBitCount = 32;
    header->biCompression = BI_RGB;
    GlobalUnlock(block);
    if (!OpenClipboard(owner)) {
        GlobalFree(block);
        return false;
    }
    EmptyClipboard();
    const bool placed = SetClipboardData(CF_DIB, block) != nullptr;
    if (!placed)
        GlobalFree(block);
    CloseClipboard();
    return placed;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR arguments, int) {
    int rounds = 10;
    if (arguments != nullptr && std::iswdigit(arguments[0]))
        rounds = std::wcstol(arguments, nullptr, 10);
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &DefWindowProcW;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"Quorv_ScreenReference";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HWND window = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_LAYERED, windowClass.lpszClassName, L"",
                                  WS_POPUP, left, top, width, height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    HDC memory = CreateCompatibleDC(nullptr);
    HGDIOBJ original = GetCurrentObject(memory, OBJ_BITMAP);
    for (int round = 0; round < rounds; ++round) {
        const double began = NowMs();
        HBITMAP section = CopyScreen(memory, left, top, width, height);
        const double copied = NowMs();
        POINT origin{left, top}, source{0, 0};
        SIZE size{width, height};
        BLENDFUNCTION blend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
        UpdateLayeredWindow(window, nullptr, &origin, &size, memory, &source, 0, &blend, ULW_ALPHA);
        ShowWindow(window, SW_SHOW);
        const double shown = NowMs();
        ShowWindow(window, SW_HIDE);
        SelectObject(memory, original);
        if (section != nullptr)
            DeleteObject(section);
        MSG message{};
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&message);
        const double placing = NowMs();
        const bool placed = PlaceClipboardDib(window, 1200, 700);
        const double done = NowMs();
        wchar_t line[160];
        std::swprintf(line, 160, L"[Reference] screen copy %.0f ms, layered show %.0f ms, clipboard %.0f ms%ls\n",
                      copied - began, shown - copied, done - placing, placed ? L"" : L" (refused)");
        OutputDebugStringW(line);
        Sleep(300);
    }
    DeleteDC(memory);
    DestroyWindow(window);
    return 0;
}
