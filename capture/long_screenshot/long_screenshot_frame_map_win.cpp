#include "capture/long_screenshot/long_screenshot_frame_map_win.h"

namespace quorv {

QUORV_WINDOW_CLASS(LongScreenshotFrameMap, L"Quorv_LongScreenshotFrame")

BOOL LongScreenshotFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                                  LRESULT& result, DWORD) {
    result = 0;
    BOOL handled = TRUE;
    switch (message) {
        case WM_CREATE:
            result = OnCreate();
            return TRUE;
        case WM_DESTROY: {
            ++captureGeneration_;
            KillTimers({1002, 1003});
            DestroyOutlines();
            StopWorker();
            MSG queued;
            while (PeekMessageW(&queued, window, kMsgLongCaptureProcessDone, kMsgLongCaptureProcessDone, PM_REMOVE)) {
                FreeProcessResult(queued.wParam, queued.lParam);
            }
            KillTimers({1004});
            DestroyPopup();
            ++surfaceGeneration_;
            ResetOnDestroy();
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_NCHITTEST:
            result = HTCLIENT;
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case kMsgLongCaptureProcessDone:
            result = OnProcessDone(wParam, lParam, handled);
            return handled;
        case kMsgLongCaptureSaved:
            result = OnResultHandled(wParam, lParam, handled);
            return handled;
        case kMsgLongCaptureToolbar:
            result = OnToolbarCommand(wParam, lParam, handled);
            return handled;
        case kMsgLongCaptureRebuild:
            BuildContent();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace quorv
