#pragma once
// The hotkey window's message map: it takes the program's window role at creation (or is not
// created), then loads the hotkeys, and hands each WM_HOTKEY to the hotkey frame.

#include <windows.h>

#include "app/frames/window_impl_win.h"
#include "app/runtime/window_role.h"

namespace quorv {

class HotkeyFrameMap : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual bool SetRole(HWND window, WindowRole role) = 0;
    virtual void StoreWindow(HWND window) = 0;  // in the hotkey registry
    virtual void ReloadHotkeys() = 0;
    virtual void OnHotKey(WPARAM id) = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, 0}; }
};

}  // namespace quorv
