#include "overlays/exclude/exclude_frame_map_win.h"

namespace quorv {

QUORV_WINDOW_CLASS(ExcludeFrameMap, L"Quorv_ExcludeFrame")

BOOL ExcludeFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                           DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            ArmTimer(1, 500);
            return TRUE;
        case WM_DESTROY:
            KillTimers({1});
            DestroyPopup();
            return TRUE;
        case WM_CLOSE:
            DestroyWindow();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case kMsgExcludeChoice:
            result = ApplyChoice(window, wParam, lParam);
            return TRUE;
        case kMsgExcludeDrag: {
            HWND dragged = reinterpret_cast<HWND>(lParam);
            if (HasToolkitWindow() && dragged != nullptr && dragged == ToolkitWindow()) {
                ReleaseCapture();
                ::SendMessageW(dragged, WM_SYSCOMMAND, kMoveByCaption, 0);
            }
            return TRUE;
        }
        case kMsgExcludeRebuild:
            if (HasToolkitWindow()) {
                BuildContent(true);
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
