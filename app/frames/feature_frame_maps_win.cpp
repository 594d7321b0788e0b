#include "app/frames/feature_frame_maps_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

#define QUORV_FRAME_CLASS(Map, Name)                  \
    const WindowClassInfo& Map::ClassSpec() const {   \
        static const WindowClassInfo classInfo{Name}; \
        return classInfo;                             \
    }

QUORV_FRAME_CLASS(LongScreenshotFrameMap, L"Quorv_LongScreenshotFrame")

#undef QUORV_FRAME_CLASS

bool PopupFrameMap::ArmTimer(UINT_PTR id, UINT milliseconds) {
    return SetTimer(Handle(), id, milliseconds, nullptr) != 0;
}

void PopupFrameMap::KillTimers(std::initializer_list<UINT_PTR> ids) {
    for (UINT_PTR id : ids) {
        KillTimer(Handle(), id);
    }
}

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
        case kMsgCaptureResultHandled:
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
