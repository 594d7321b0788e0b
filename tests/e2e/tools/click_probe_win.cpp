// A small window for the end-to-end scenarios: it writes every mouse button message, context-menu
// request and key press it receives to a file, one line each, so a script can see what reached an
// application.
//   click-probe.exe LOGFILE [LEFT TOP]   (the window's place; 200 150 when not given)
// Lines: "ready LEFT TOP RIGHT BOTTOM" (the client area in screen pixels), then "WM_RBUTTONDOWN X Y",
// "WM_RBUTTONUP X Y", "WM_LBUTTONDOWN X Y", "WM_LBUTTONUP X Y" (client pixels), "WM_CONTEXTMENU X Y"
// (screen pixels), "WM_KEYDOWN VK 0" (the virtual key, in decimal), and "KEY VK INJECTED" for every key
// press on the desktop whichever window takes it (a low-level hook; INJECTED is 1 for a key a program
// sent). The window closes on WM_CLOSE.

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <cstdio>

namespace {

FILE* g_log = nullptr;

void WriteLine(const char* text, int x, int y) {
    if (g_log != nullptr) {
        std::fprintf(g_log, "%s %d %d\n", text, x, y);
        std::fflush(g_log);
    }
}

LRESULT CALLBACK KeyboardHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && (wParam == WM_KEYDOWN || wParam == WM_SYSKEYDOWN)) {
        const auto* key = reinterpret_cast<const KBDLLHOOKSTRUCT*>(lParam);
        WriteLine("KEY", static_cast<int>(key->vkCode), (key->flags & LLKHF_INJECTED) != 0 ? 1 : 0);
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = static_cast<short>(LOWORD(lParam));
    const int y = static_cast<short>(HIWORD(lParam));
    switch (message) {
        case WM_RBUTTONDOWN:
            WriteLine("WM_RBUTTONDOWN", x, y);
            break;
        case WM_RBUTTONUP:
            WriteLine("WM_RBUTTONUP", x, y);
            break;
        case WM_LBUTTONDOWN:
            WriteLine("WM_LBUTTONDOWN", x, y);
            break;
        case WM_LBUTTONUP:
            WriteLine("WM_LBUTTONUP", x, y);
            break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            WriteLine("WM_KEYDOWN", static_cast<int>(wParam), 0);
            break;
        case WM_CONTEXTMENU:
            WriteLine("WM_CONTEXTMENU", x, y);
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int argc = 0;
    LPWSTR* argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argv == nullptr || argc < 2) {
        return 2;
    }
    g_log = _wfopen(argv[1], L"w");
    const int left = argc >= 4 ? _wtoi(argv[2]) : 200;
    const int top = argc >= 4 ? _wtoi(argv[3]) : 150;
    LocalFree(argv);
    if (g_log == nullptr) {
        return 3;
    }

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ProbeProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"QuorvClickProbe";
    if (RegisterClassExW(&windowClass) == 0) {
        return 4;
    }
    // A normal window well inside the screen: a window covering the screen would count as full screen.
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Click probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, left,
                                  top, 480, 360, nullptr, nullptr, instance, nullptr);
    if (window == nullptr) {
        return 5;
    }
    SetForegroundWindow(window);
    UpdateWindow(window);
    HHOOK hook = SetWindowsHookExW(WH_KEYBOARD_LL, &KeyboardHook, instance, 0);

    RECT client{};
    GetClientRect(window, &client);
    POINT topLeft{client.left, client.top};
    POINT bottomRight{client.right, client.bottom};
    ClientToScreen(window, &topLeft);
    ClientToScreen(window, &bottomRight);
    std::fprintf(g_log, "ready %ld %ld %ld %ld\n", topLeft.x, topLeft.y, bottomRight.x, bottomRight.y);
    std::fflush(g_log);

    MSG msg{};
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    std::fclose(g_log);
    return 0;
}
