#include "capture/screenshot/screenshot_frame_map_win.h"

#include "app/frames/frame_decisions.h"
#include "input/hooks/hook_messages.h"

namespace quorv {

QUORV_WINDOW_CLASS(ScreenshotFrameMap, L"Quorv_ScreenshotFrame")

BOOL ScreenshotFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                                              DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            recordedWindow_ = window;
            ClearCaptureRequested();
            return TRUE;
        case WM_DESTROY:
            ClearResultPending();
            captureGeneration_.fetch_add(1);
            recordedWindow_ = nullptr;
            KillTimers({1, 2});
            DestroyPopup();
            ResetOnDestroy();
            return TRUE;
        case WM_SIZE:
            return TRUE;
        case WM_CLOSE:
            Close();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_CONTEXTMENU:
            if (!IsCaptureActive()) {
                return FALSE;
            }
            BeginRightClickClose();
            return TRUE;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            BOOL handled = TRUE;
            result = OnKeyDown(message, wParam, lParam, handled);
            return handled;
        }
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case WM_RBUTTONDOWN:
            return IsCaptureActive() ? TRUE : FALSE;
        case WM_RBUTTONUP:
            if (!IsCaptureActive()) {
                return FALSE;
            }
            BeginRightClickClose();
            return TRUE;
        case kMsgCaptureStart:
            result = OnStartCapture(wParam);
            return TRUE;
        case kScreenshotShortcutMsg: {
            const ShortcutKeyFlags flags = DecodeShortcutKeyFlags(static_cast<std::uint64_t>(lParam));
            HandleShortcutKey(wParam, flags.repeat, flags.ctrl, flags.shift);
            return TRUE;
        }
        case kMsgCaptureResultHandled:
            switch (DecideCaptureResult(static_cast<std::uint64_t>(lParam), captureGeneration_.load(), wParam)) {
                case CaptureResultAction::Ignore:
                    break;
                case CaptureResultAction::Close:
                    ClearResultPending();
                    Close();
                    break;
                case CaptureResultAction::ActivateSurface:
                    ClearResultPending();
                    ActivateSurface();
                    break;
            }
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
