#include "overlays/guide/guide_frame_map_win.h"

#include "app/frames/frame_decisions.h"

namespace quorv {

QUORV_WINDOW_CLASS(GuideFrameMap, L"Quorv_GuideFrame")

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

}  // namespace quorv
