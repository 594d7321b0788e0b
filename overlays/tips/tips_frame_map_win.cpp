#include "overlays/tips/tips_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(TipsFrameMap, L"Quorv_TipsFrame")

BOOL TipsFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            return TRUE;
        case WM_DESTROY:
            KillTimers({1});
            DestroyPopup();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_TIMER:
            if (wParam == 1 && IsWindow()) {
                DestroyWindow();
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
