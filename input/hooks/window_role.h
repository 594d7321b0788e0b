#pragma once
// Which of the program's own windows Alt drags may move, by their role.

#include "app/runtime/window_role.h"

namespace quorv {

// Whether Alt drags may move or resize a window of this role: the program's dialogs and document
// windows may, its service windows, menus, overlays and capture surfaces may not.
constexpr bool RoleAllowsAltDrag(WindowRole role) {
    switch (role) {
        case WindowRole::Service:
        case WindowRole::TrayMenu:
        case WindowRole::Tips:
        case WindowRole::PinMenu:
        case WindowRole::SelectionToolbar:
        case WindowRole::GestureOverlay:
        case WindowRole::FindMouse:
        case WindowRole::Screenshot:
        case WindowRole::LongScreenshot:
        case WindowRole::KeyEcho:
            return false;
        default:
            return true;
    }
}

}  // namespace quorv
