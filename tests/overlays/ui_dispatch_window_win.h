#pragma once
// Plays the main window's part in UI dispatch for the overlay tests: posted UI tasks run from the test
// thread's message pump while the object lives.

#include <windows.h>

#include <cstdint>

#include "app/frames/window_impl_win.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv {

class TestUiDispatchWindow : public WindowImpl {
public:
    TestUiDispatchWindow() {
        if (Create(nullptr) != nullptr) {
            SetUiDispatchWindow(Handle());
        }
    }
    ~TestUiDispatchWindow() override {
        SetUiDispatchWindow(nullptr);
        DiscardPendingUiTasks();
        if (IsWindow()) {
            DestroyWindow();
        }
    }
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result, DWORD) override {
        if (message != kMsgRunUiTask) {
            return FALSE;
        }
        RunPostedUiTask(static_cast<std::uintptr_t>(lParam));
        result = 0;
        return TRUE;
    }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestOverlayDispatch"};
        return windowClass;
    }
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }
};

}  // namespace quorv
