#pragma once
// Plays the main window's part in UI dispatch for the overlay tests: a dispatcher of the test's own, whose
// posted UI tasks run from the test thread's message pump while the object lives.

#include <windows.h>

#include <cstdint>
#include <utility>

#include "app/frames/window_impl_win.h"
#include "app/runtime/private_messages.h"
#include "app/runtime/ui_dispatch.h"

namespace quorv {

class TestUiDispatchWindow : public WindowImpl {
public:
    explicit TestUiDispatchWindow(UiDispatchPlatform platform = SystemUiDispatchPlatform()) : ui_(std::move(platform)) {
        if (Create(nullptr) != nullptr) {
            ui_.Attach(Handle());
        }
    }
    ~TestUiDispatchWindow() override {
        ui_.Attach(nullptr);
        ui_.DiscardPending();
        if (IsWindow()) {
            DestroyWindow();
        }
    }
    BOOL ProcessWindowMessage(HWND, UINT message, WPARAM, LPARAM lParam, LRESULT& result, DWORD) override {
        if (message != kMsgRunUiTask) {
            return FALSE;
        }
        ui_.RunPosted(static_cast<std::uintptr_t>(lParam));
        result = 0;
        return TRUE;
    }

    UiDispatcher& ui() { return ui_; }

protected:
    const WindowClassInfo& ClassSpec() const override {
        static const WindowClassInfo windowClass{L"Quorv_TestOverlayDispatch"};
        return windowClass;
    }
    WindowTraits Traits() const override { return {WS_POPUP, WS_EX_TOOLWINDOW}; }

private:
    UiDispatcher ui_;
};

}  // namespace quorv
