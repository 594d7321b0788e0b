#pragma once
// The exclusion dialog's message map and the private messages its toolkit content posts to it.

#include <windows.h>

#include "app/frames/feature_frame_maps_win.h"
#include "overlays/exclude/exclude_messages.h"

namespace quorv {

inline constexpr UINT kMsgExcludeChoice = kExcludeMsgChoice;
inline constexpr UINT kMsgExcludeDrag = kExcludeMsgDrag;
inline constexpr UINT kMsgExcludeRebuild = WM_APP + 0x424;

class ExcludeFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual HWND ToolkitWindow() const = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    virtual LRESULT ApplyChoice(HWND window, WPARAM wParam, LPARAM lParam) = 0;
    virtual void BuildContent(bool rebuild) = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_OVERLAPPEDWINDOW | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, WS_EX_APPWINDOW};
    }
};

}  // namespace quorv
