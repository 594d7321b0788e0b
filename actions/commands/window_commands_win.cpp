// The window commands' system calls on Windows.
#include <windows.h>

#include "actions/commands/window_commands.h"
#include "app/util/utils_window_win.h"

namespace quorv {

namespace {

HWND ToHwnd(WindowHandle window) {
    return static_cast<HWND>(window);
}

WPARAM MenuCommandCode(WindowMenuCommand command) {
    switch (command) {
        case WindowMenuCommand::Close:
            return SC_CLOSE;
        case WindowMenuCommand::Minimize:
            return SC_MINIMIZE;
        case WindowMenuCommand::Maximize:
            return SC_MAXIMIZE;
        case WindowMenuCommand::Restore:
            return SC_RESTORE;
    }
    return SC_RESTORE;
}

class Win32WindowControl final : public WindowControl {
public:
    bool IsProtected(WindowHandle window) override { return Utils::IsProtectedWindowClass(ToHwnd(window)); }

    bool IsMaximized(WindowHandle window) override {
        return (static_cast<DWORD>(GetWindowLongW(ToHwnd(window), GWL_STYLE)) & WS_MAXIMIZE) != 0;
    }

    bool IsTopmost(WindowHandle window) override {
        return (static_cast<DWORD>(GetWindowLongPtrW(ToHwnd(window), GWL_EXSTYLE)) & WS_EX_TOPMOST) != 0;
    }

    bool IsVisible(WindowHandle window) override { return IsWindowVisible(ToHwnd(window)) != FALSE; }

    bool PostMenuCommand(WindowHandle window, WindowMenuCommand command) override {
        return PostMessageW(ToHwnd(window), WM_SYSCOMMAND, MenuCommandCode(command), 0) != FALSE;
    }

    bool SetTopmost(WindowHandle window, bool topmost, bool activate) override {
        UINT flags = SWP_NOMOVE | SWP_NOSIZE;
        if (!activate) {
            flags |= SWP_NOACTIVATE;
        }
        return SetWindowPos(ToHwnd(window), topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0, flags) != FALSE;
    }

    void CloseSimilar(WindowHandle window) override { Utils::CloseSimilarWindows(ToHwnd(window)); }

    bool PostToWindow(WindowHandle window, std::uint32_t message, std::uint64_t wParam, std::int64_t lParam) override {
        return PostMessageW(ToHwnd(window), message, static_cast<WPARAM>(wParam), static_cast<LPARAM>(lParam)) != FALSE;
    }

    std::uint32_t CurrentProcessId() override { return GetCurrentProcessId(); }
};

}  // namespace

WindowControl& PlatformWindowControl() {
    static Win32WindowControl control;
    return control;
}

}  // namespace quorv
