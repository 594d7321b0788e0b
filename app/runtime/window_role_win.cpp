#include "app/runtime/window_role_win.h"

#include <cstdint>

namespace quorv {
namespace {

// The root's process is the window's: null for a window that is gone, or of another process.
HWND OwnRootOf(HWND window) {
    HWND root = window != nullptr ? GetAncestor(window, GA_ROOT) : nullptr;
    DWORD pid = 0;
    if (root == nullptr || GetWindowThreadProcessId(root, &pid) == 0 || pid != GetCurrentProcessId()) {
        return nullptr;
    }
    return root;
}

WindowRole RoleProperty(HWND window) {
    return WindowRoleFromNumber(reinterpret_cast<INT_PTR>(GetPropW(window, kWindowRoleProperty)));
}

}  // namespace

WindowRole GetWindowRole(HWND window) {
    HWND root = OwnRootOf(window);
    if (root == nullptr) {
        return WindowRole::None;
    }
    const WindowRole own = RoleProperty(window);
    return own != WindowRole::None ? own : RoleProperty(root);
}

bool SetWindowRole(HWND window, WindowRole role) {
    if (OwnRootOf(window) == nullptr) {
        return false;
    }
    return SetPropW(window, kWindowRoleProperty, reinterpret_cast<HANDLE>(static_cast<INT_PTR>(role))) != FALSE;
}

bool SystemWindowRoles::SetRole(WindowRef window, WindowRole role) {
    return SetWindowRole(static_cast<HWND>(window.Get()), role);
}

}  // namespace quorv
