#pragma once
// The tip window's message map.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"

namespace quorv {

class TipsFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override {
        return {WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN,
                WS_EX_LAYERED | WS_EX_TOOLWINDOW | WS_EX_TRANSPARENT | WS_EX_TOPMOST};
    }
};

}  // namespace quorv
