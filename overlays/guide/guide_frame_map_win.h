#pragma once
// The first-run guide's message map: step and drag commands of the current build, rebuilds and timers.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"
#include "overlays/guide/guide_messages.h"

namespace quorv {

inline constexpr UINT kMsgGuideStep = kGuideStepMessage;
inline constexpr UINT kMsgGuideDrag = kGuideDragMessage;
inline constexpr UINT kMsgGuideRebuild = WM_APP + 0x442;

class GuideFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;
    int Step() const { return step_; }
    std::uint64_t BuildGeneration() const { return buildGeneration_; }

protected:
    virtual HWND ToolkitWindow() const = 0;
    virtual void BuildContent() = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
    std::uint64_t buildGeneration_ = 0;
    int step_ = 0;
};

}  // namespace quorv
