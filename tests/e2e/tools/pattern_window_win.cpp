// A window of the end-to-end scenarios that paints a fixed, position-dependent pattern over its whole
// client area, so a capture of any part of it can be checked against the screen pixel for pixel.
//   pattern-window.exe LEFT TOP WIDTH HEIGHT
// The window has no frame; the pixel at client (x, y) is red = x mod 256, green = y mod 256,
// blue = (x / 8 + y / 8) mod 2 ? 200 : 40. It closes on WM_CLOSE.

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <cstdlib>
#include <vector>

namespace {

int g_width = 0;
int g_height = 0;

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
    std::vector<DWORD> pixels(static_cast<std::size_t>(g_width) * g_height);
    for (int y = 0; y < g_height; ++y) {
        for (int x = 0; x < g_width; ++x) {
            const DWORD red = x % 256;
            const DWORD green = y % 256;
            const DWORD blue = ((x / 8 + y / 8) % 2) != 0 ? 200 : 40;
            pixels[static_cast<std::size_t>(y) * g_width + x] = (red << 16) | (green << 8) | blue;
        }
    }
    SetDIBitsToDevice(dc, 0, 0, g_width, g_height, 0, 0, 0, g_height, pixels.data(), &info, DIB_RGB_COLORS);
    EndPaint(window, &paint);
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_PAINT:
            Paint(window);
            return 0;
        case WM_ERASEBKGND:
            return 1;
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
    if (args == nullptr || count < 5)
        return 2;
    const int left = _wtoi(args[1]);
    const int top = _wtoi(args[2]);
    g_width = _wtoi(args[3]);
    g_height = _wtoi(args[4]);
    LocalFree(args);
    if (g_width <= 0 || g_height <= 0)
        return 2;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"QuorvE2EPattern";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"QuorvE2EPattern", L"Pattern", WS_POPUP | WS_VISIBLE, left, top, g_width,
                                  g_height, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
