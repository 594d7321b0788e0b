#include "settings/framework/settings_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(SettingsFrameMap, L"Quorv_SettingsHost")

BOOL SettingsFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            result = Install();
            return TRUE;
        case WM_CLOSE:
            RequestClose();
            return TRUE;
        case WM_SETTINGCHANGE:
            if (!HasToolkitWindow()) {
                return FALSE;
            }
            BuildContent();
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case WM_DESTROY:
            KillTimers({1, 2, 3});
            ResetOnDestroy();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
