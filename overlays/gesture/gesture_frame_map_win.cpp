#include "overlays/gesture/gesture_frame_map_win.h"

#include "app/frames/frame_decisions.h"
#include "input/hooks/hook_messages.h"

namespace quorv {

QUORV_WINDOW_CLASS(GestureFrameMap, L"Quorv_GestureFrame")

BOOL GestureFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            return TRUE;
        case WM_DESTROY:
            KillTimers({4, 2, 3});
            DestroyPopup();
            ResetOnDestroy();
            return TRUE;
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case kHookMsgGesturePhase:
            result = OnGestureInput(wParam, lParam);
            return TRUE;
        case kMsgGestureRefresh:
            result = OnRefreshAppearance(wParam);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
