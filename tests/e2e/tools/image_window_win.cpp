// A window of the end-to-end scenarios that shows a picture from a BMP file at its natural size.
//   image-window.exe LEFT TOP FILE.bmp
// The window has no frame and the class "QuorvE2EImage"; it closes on WM_CLOSE.

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <cstdlib>

namespace {

HBITMAP g_bitmap = nullptr;
int g_width = 0;
int g_height = 0;

void Paint(HWND window) {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(window, &paint);
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(memory, g_bitmap);
    BitBlt(dc, 0, 0, g_width, g_height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, old);
    DeleteDC(memory);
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
    if (args == nullptr || count < 4)
        return 2;
    const int left = _wtoi(args[1]);
    const int top = _wtoi(args[2]);
    g_bitmap =
        static_cast<HBITMAP>(LoadImageW(nullptr, args[3], IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION));
    LocalFree(args);
    BITMAP info{};
    if (g_bitmap == nullptr || GetObjectW(g_bitmap, sizeof(info), &info) == 0)
        return 1;
    g_width = info.bmWidth;
    g_height = info.bmHeight;
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = Procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.lpszClassName = L"QuorvE2EImage";
    RegisterClassW(&windowClass);
    HWND window = CreateWindowExW(0, L"QuorvE2EImage", L"Image", WS_POPUP | WS_VISIBLE, left, top, g_width, g_height,
                                  nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    DeleteObject(g_bitmap);
    return 0;
}
