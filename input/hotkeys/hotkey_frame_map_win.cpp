#include "input/hotkeys/hotkey_frame_map_win.h"

#include "app/frames/window_traits_win.h"

namespace quorv {

QUORV_WINDOW_CLASS(HotkeyFrameMap, L"Quorv_HotkeyView")

BOOL HotkeyFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            if (!SetRole(window, kOwnFrameRole)) {
                result = -1;
                return TRUE;
            }
            StoreWindow(window);
            ReloadHotkeys();
            return TRUE;
        case WM_HOTKEY:
            OnHotKey(wParam);
            return TRUE;
        case WM_DESTROY:
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
