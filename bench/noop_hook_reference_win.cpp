// noop-hook-reference.exe: the yardstick of quorv.exe's cost per input event (bench/overlay_load.sh).
// It installs a low-level mouse and keyboard hook on a thread of its own, as quorv.exe does, whose
// procedures only pass each event on, keeps a hidden window on the main thread, logs when the hooks are
// in place and ends on WM_CLOSE.

#include <windows.h>

namespace {

LRESULT CALLBACK PassMouse(int code, WPARAM message, LPARAM data) {
    return CallNextHookEx(nullptr, code, message, data);
}

LRESULT CALLBACK PassKey(int code, WPARAM message, LPARAM data) {
    return CallNextHookEx(nullptr, code, message, data);
}

DWORD WINAPI HookThread(LPVOID) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    HHOOK mouse = SetWindowsHookExW(WH_MOUSE_LL, &PassMouse, instance, 0);
    HHOOK keys = SetWindowsHookExW(WH_KEYBOARD_LL, &PassKey, instance, 0);
    OutputDebugStringW(mouse != nullptr && keys != nullptr ? L"[Reference] hooks installed\n"
                                                           : L"[Reference] hooks failed\n");
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    }
    if (mouse != nullptr)
        UnhookWindowsHookEx(mouse);
    if (keys != nullptr)
        UnhookWindowsHookEx(keys);
    return 0;
}

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ReferenceWindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"Quorv_NoopHookReference";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    DWORD threadId = 0;
    HANDLE thread = CreateThread(nullptr, 0, &HookThread, nullptr, 0, &threadId);
    if (thread == nullptr)
        return 1;
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    PostThreadMessageW(threadId, WM_QUIT, 0, 0);
    WaitForSingleObject(thread, 5000);
    CloseHandle(thread);
    return 0;
}
