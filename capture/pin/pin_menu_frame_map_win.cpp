#include "capture/pin/pin_menu_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(PinMenuFrameMap, L"Quorv_PinMenuFrame")

BOOL PinMenuFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case kMsgPinMenuCommand:
            result = OnMenuCommand(wParam, lParam);
            return TRUE;
        case WM_CLOSE:
            DestroyWindow();
            return TRUE;
        case WM_DESTROY:
            DestroyPopup();
            ++menuGeneration_;
            ForgetPinTarget();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
