#include "overlays/hub/interaction_frame_map_win.h"

#include "app/frames/window_traits_win.h"
#include "input/hooks/hook_messages.h"

namespace quorv {

QUORV_WINDOW_CLASS(InteractionFrameMap, L"Quorv_InteractionView")

BOOL InteractionFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                               DWORD) {
    result = 0;
    BOOL handled = TRUE;
    switch (message) {
        case WM_CREATE:
            if (!SetRole(window, kOwnFrameRole)) {
                result = -1;
            }
            return TRUE;
        case kHookMsgMouse:
            result = OnMouseEvent(message, wParam, lParam, handled);
            return handled;
        case kHookMsgKey:
            result = OnKeyboardEvent(message, wParam, lParam, handled);
            return handled;
        case kHookMsgTextSelected:
            result = OnTextSelected(message, wParam, lParam, handled);
            return handled;
        case kHookMsgGesturePhase:
            result = OnGesturePhase(message, wParam, lParam, handled);
            return handled;
        default:
            return FALSE;
    }
}

}  // namespace quorv
