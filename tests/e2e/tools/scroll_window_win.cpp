// A window of the end-to-end scenarios that shows a tall page through a view of its own size and
// scrolls it by a fixed number of rows per wheel notch, stopping at the page's end.
//   scroll-window.exe LEFT TOP WIDTH HEIGHT PAGE_HEIGHT ROWS_PER_NOTCH [PAGE.bmp]
// The page is textured with rows that never repeat: the pixel at page (x, y) is a hash of x / 2 and y.
// ROWS_PER_NOTCH 0 makes a window that ignores the wheel. With PAGE.bmp the whole page is also written
// there (24-bit BMP) for the scenario to compare with. It logs "[ScrollWindow] top N" after every
// scroll and closes on WM_CLOSE.

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

int g_width = 0;
int g_height = 0;
int g_pageHeight = 0;
int g_rowsPerNotch = 0;
int g_top = 0;
std::vector<DWORD> g_page;  // 0x00RRGGBB, rows top-down

DWORD PagePixel(int x, int y) {
    std::uint32_t h = static_cast<std::uint32_t>(x / 2) * 0x9E3779B1u ^ static_cast<std::uint32_t>(y) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h & 0xFFFFFFu;
}

bool WritePage(const wchar_t* path) {
    const int rowBytes = (g_width * 3 + 3) & ~3;
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    info.biSize = sizeof(info);
    info.biWidth = g_width;
    info.biHeight = g_pageHeight;  // bottom-up
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof(file) + sizeof(info);
    file.bfSize = file.bfOffBits + static_cast<DWORD>(rowBytes) * g_pageHeight;
    FILE* out = _wfopen(path, L"wb");
    if (out == nullptr)
        return false;
    std::fwrite(&file, sizeof(file), 1, out);
    std::fwrite(&info, sizeof(info), 1, out);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(rowBytes), 0);
    for (int y = g_pageHeight - 1; y >= 0; --y) {
        for (int x = 0; x < g_width; ++x) {
            const DWORD pixel = g_page[static_cast<std::size_t>(y) * g_width + x];
            row[x * 3] = static_cast<std::uint8_t>(pixel);
            row[x * 3 + 1] = static_cast<std::uint8_t>(pixel >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(pixel >> 16);
        }
        std::fwrite(row.data(), 1, row.size(), out);
    }
    return std::fclose(out) == 0;
}

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = g_width;
    info.bmiHeader.biHeight = -g_height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, g_width, g_height, 0, 0, 0, g_height,
                      g_page.data() + static_cast<std::size_t>(g_top) * g_width, &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
        case WM_MOUSEWHEEL: {
            const int notches = -GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
            const int top = std::clamp(g_top + notches * g_rowsPerNotch, 0, g_pageHeight - g_height);
            if (top != g_top) {
                g_top = top;
                // Painted after the answer, as ordinary programs do: a sender waiting with a short
                // time-out is not kept waiting for the drawing.
                InvalidateRect(window, nullptr, FALSE);
            }
            std::printf("[ScrollWindow] top %d\n", g_top);
            std::fflush(stdout);
            return 0;
        }
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (args == nullptr || count < 7)
        return 2;
    const int left = _wtoi(args[1]);
    const int top = _wtoi(args[2]);
    g_width = _wtoi(args[3]);
    g_height = _wtoi(args[4]);
    g_pageHeight = _wtoi(args[5]);
    g_rowsPerNotch = _wtoi(args[6]);
    if (g_width <= 0 || g_height <= 0 || g_pageHeight < g_height || g_rowsPerNotch < 0)
        return 2;
    g_page.resize(static_cast<std::size_t>(g_width) * g_pageHeight);
    for (int y = 0; y < g_pageHeight; ++y)
        for (int x = 0; x < g_width; ++x)
            g_page[static_cast<std::size_t>(y) * g_width + x] = PagePixel(x, y);
    if (count >= 8 && !WritePage(args[7]))
        return 3;
    LocalFree(args);
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"QuorvE2EScroll";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"QuorvE2EScroll", L"Scroll", WS_POPUP | WS_VISIBLE, left, top, g_width, g_height,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
