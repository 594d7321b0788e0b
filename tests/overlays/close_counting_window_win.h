#pragma once
// A plain hidden top-level frame for the overlay tests: it counts the WM_CLOSE it receives and stays
// alive (an owner of a popup, the main window's stand-in, a window to hide to the tray).

#include <windows.h>

#include "app/frames/window_impl_win.h"

namespace quorv {

class CloseCountingWindow : public WindowImpl {
public:
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM, LRESULT& result, DWORD) override {
        if (message == WM_CLOSE) {
            ++closes;
            result = 0;
            return TRUE;
        }
        return FALSE;
    }
    int closes = 0;

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestCloseCounting"};
        return windowClass;
    }
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

}  // namespace quorv
