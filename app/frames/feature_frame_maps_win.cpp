#include "app/frames/feature_frame_maps_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

#define QUORV_FRAME_CLASS(Map, Name)                  \
    const WindowClassInfo& Map::ClassSpec() const {   \
        static const WindowClassInfo classInfo{Name}; \
        return classInfo;                             \
    }

QUORV_FRAME_CLASS(PinMenuFrameMap, L"Quorv_PinMenuFrame")
QUORV_FRAME_CLASS(SettingsFrameMap, L"Quorv_SettingsHost")
QUORV_FRAME_CLASS(GuideFrameMap, L"Quorv_GuideFrame")
QUORV_FRAME_CLASS(TipsFrameMap, L"Quorv_TipsFrame")
QUORV_FRAME_CLASS(FindMouseFrameMap, L"Quorv_FindMouseFrame")
QUORV_FRAME_CLASS(KeyEchoFrameMap, L"Quorv_KeyEchoFrame")
QUORV_FRAME_CLASS(GestureFrameMap, L"Quorv_GestureFrame")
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

BOOL GuideFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        case WM_DESTROY:
            KillTimers({1});
            DestroyPopup();
            ++buildGeneration_;
            step_ = 0;
            return TRUE;
        case kMsgGuideStep: {
            const GuideStepOutcome outcome = DecideGuideStep(HasToolkitWindow(), static_cast<std::uint64_t>(lParam),
                                                             buildGeneration_, wParam, step_);
            if (outcome.kind == GuideStepOutcome::Kind::Close) {
                DestroyWindowIfValid(*this);
            } else if (outcome.kind == GuideStepOutcome::Kind::Rebuild) {
                step_ = outcome.step;
                BuildContent();
            }
            return TRUE;
        }
        case kMsgGuideDrag:
            if (IsCurrentGeneration(HasToolkitWindow(), static_cast<std::uint64_t>(lParam), buildGeneration_)) {
                ReleaseCapture();
                ::SendMessageW(ToolkitWindow(), WM_SYSCOMMAND, kMoveByCaption, 0);
            }
            return TRUE;
        case kMsgGuideRebuild:
            if (HasToolkitWindow()) {
                BuildContent();
            }
            return TRUE;
        default:
            return FALSE;
    }
}

BOOL TipsFrameMap::ProcessWindowMessage(HWND, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            return TRUE;
        case WM_DESTROY:
            KillTimers({1});
            DestroyPopup();
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_TIMER:
            if (wParam == 1 && IsWindow()) {
                DestroyWindow();
            }
            return TRUE;
        default:
            return FALSE;
    }
}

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

BOOL KeyEchoFrameMap::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE: {
            int mode = kImeModeUndetermined;
            if (QueryImeNativeMode(mode)) {
                imeMode_ = mode;
            }
            ArmTimer(2, 100);
            return TRUE;
        }
        case WM_DESTROY:
            KillTimers({1, 2});
            DestroyPopup();
            ReleaseSurface();
            visible = false;
            ClearState();
            imeMode_ = kImeModeUndetermined;
            return TRUE;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return TRUE;
        }
        case WM_CLOSE:
            DestroyWindowIfValid(*this);
            return TRUE;
        case WM_ERASEBKGND:
            result = 1;
            return TRUE;
        case WM_MOUSEACTIVATE:
            result = MA_NOACTIVATE;
            return TRUE;
        case WM_NCHITTEST:
            result = HTTRANSPARENT;
            return TRUE;
        case WM_TIMER:
            OnTimer(wParam);
            return TRUE;
        default:
            return FALSE;
    }
}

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
        case kMsgGestureInput:
            result = OnGestureInput(wParam, lParam);
            return TRUE;
        case kMsgGestureRefresh:
            result = OnRefreshAppearance(wParam);
            return TRUE;
        default:
            return FALSE;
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
