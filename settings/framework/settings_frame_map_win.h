#pragma once
// The settings window host's message map: its life cycle, closing and timers.

#include <windows.h>

#include <cstdint>

#include "app/frames/feature_frame_maps_win.h"

namespace quorv {

class SettingsFrameMap : public PopupFrameMap {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual int Install() = 0;
    virtual void RequestClose() = 0;
    virtual void BuildContent() = 0;
    virtual void OnTimer(UINT_PTR id) = 0;
    // After the timers are killed: state documents, flags, generations, the toolkit window, the
    // shared object, the texts and the route, in that order.
    virtual void ResetOnDestroy() = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

}  // namespace quorv
