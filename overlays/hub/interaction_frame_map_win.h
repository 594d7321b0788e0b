#pragma once
// The interaction hub's message map: the role check at creation and the hook events the hooks post
// to the hub (input/hooks/hook_messages.h), handed to the handlers the hub supplies.

#include <windows.h>

#include "app/frames/window_impl_win.h"
#include "app/runtime/window_role.h"

namespace quorv {

class InteractionFrameMap : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT, WPARAM, LPARAM, LRESULT&, DWORD = 0) override;

protected:
    virtual bool SetRole(HWND window, WindowRole role) = 0;
    virtual LRESULT OnMouseEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnKeyboardEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnTextSelected(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    virtual LRESULT OnGesturePhase(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled) = 0;
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

}  // namespace quorv
