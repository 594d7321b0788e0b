#include "overlays/find_mouse/find_mouse_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(FindMouseFrameMap, L"Quorv_FindMouseFrame")

BOOL FindMouseFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            recordedWindow_ = window;
            return TRUE;
        case WM_DESTROY:
            KillTimers({4});
            recordedWindow_ = nullptr;
            KillTimers({1, 2, 3});
            DestroyPopup();
            ReleaseSurface();
            ++generation_;
            closing = false;
            shown = 0;
            ClearShake();
            return TRUE;
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case kMsgFindMouseHideFinished:
            if (static_cast<std::uint64_t>(wParam) == generation_ && closing.load()) {
                KillTimers({1, 2, 3});
                if (HasToolkitWindow()) {
                    HidePopupAndStopRendering();
                    if (!ArmTimer(4, 2000)) {
                        TrimIdleResources();
                    }
                }
                closing = false;
                shown = 0;
                ++generation_;
                ClearShake();
            }
            return TRUE;
        case kMsgFindMouseRefresh:
            result = OnRefreshAppearance(wParam);
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
