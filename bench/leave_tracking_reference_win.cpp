// leave-tracking-reference.exe: a bare Win32 window that asks for WM_MOUSELEAVE as every hover-aware
// window does (TrackMouseEvent with TME_LEAVE on the first WM_MOUSEMOVE after each leave), the yardstick
// of bench/idle_wakeups.sh with the pointer resting over a window. It paints nothing of its own.
//   leave-tracking-reference.exe [LEFT TOP WIDTH HEIGHT]   (400 300 480 360 when not given)

#include <windows.h>

#include <shellapi.h>  // after windows.h

#include <cwchar>

namespace {

bool g_tracking = false;

LRESULT CALLBACK ReferenceWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_MOUSEMOVE:
            if (!g_tracking) {
                TRACKMOUSEEVENT track{};
                track.cbSize = sizeof(track);
                track.dwFlags = TME_LEAVE;
                track.hwndTrack = window;
                g_tracking = TrackMouseEvent(&track) != FALSE;
            }
            return 0;
        case WM_MOUSELEAVE:
            g_tracking = false;
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            return DefWindowProcW(window, message, wParam, lParam);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    int place[4] = {400, 300, 480, 360};
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    for (int i = 1; args != nullptr && i < count && i <= 4; ++i)
        place[i - 1] = static_cast<int>(std::wcstol(args[i], nullptr, 10));
    LocalFree(args);

    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    windowClass.lpfnWndProc = &ReferenceWindowProc;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"Quorv_LeaveTrackingReference";
    if (RegisterClassExW(&windowClass) == 0)
        return 1;
    HWND window = CreateWindowExW(0, windowClass.lpszClassName, L"Leave tracking reference", WS_POPUP | WS_BORDER,
                                  place[0], place[1], place[2], place[3], nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
