#pragma once
// The role tag on the program's own windows: written when a window is made, read by the input hooks'
// probes, the floating windows' raiser and the capture's window picks.

#include <windows.h>

#include "app/runtime/main_window_services.h"
#include "app/runtime/window_role.h"

namespace quorv {

// The window's role when it belongs to this process: its own property, else its root's; None otherwise.
WindowRole GetWindowRole(HWND window);
// Tags a window of this process with its role; false for another process's window or a failure.
bool SetWindowRole(HWND window, WindowRole role);

// SetWindowRole behind the main window's interface.
class SystemWindowRoles final : public WindowRoleSetter {
public:
    bool SetRole(WindowRef window, WindowRole role) override;
};

}  // namespace quorv
