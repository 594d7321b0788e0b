#include "overlays/keyecho/key_echo_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(KeyEchoFrameMap, L"Quorv_KeyEchoFrame")

BOOL KeyEchoFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE: {
            int mode = kImeModeUndetermined;
            if (QueryImeNativeMode(mode)) {
                imeMode_ = mode;
            }
            return TRUE;
        }
        case WM_DESTROY:
            KillTimers({1, 2});
            DestroyPopup();
            ReleaseSurface();
            visible = false;
            ClearState();
            imeMode_ = kImeModeUndetermined;
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_MOUSEACTIVATE:
            result = MA_NOACTIVATE;
            return TRUE;
        case WM_NCHITTEST:
            result = HTTRANSPARENT;
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
