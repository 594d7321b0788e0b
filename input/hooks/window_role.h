#pragma once
// The role number every window of the program carries in its "Quorv.WindowRole" property.

namespace quorv {

inline constexpr wchar_t kWindowRoleProperty[] = L"Quorv.WindowRole";

enum class WindowRole : int {
    None = 0,
    Service = 1,  // hub, hotkey window, main window
    TrayMenu = 2,
    Tips = 3,
    ExcludeDialog = 4,
    Guide = 5,
    QrCode = 6,
    Pin = 7,
    PinMenu = 8,
    SelectionToolbar = 9,
    GestureOverlay = 10,
    FindMouse = 11,
    Screenshot = 12,
    LongScreenshot = 13,
    KeyEcho = 14,
    ImageEditor = 15,
    CropLock = 16,
    Settings = 17,
};

// Whether Alt drags may move or resize a window of this role: the program's dialogs and document
// windows may, its service windows, menus, overlays and capture surfaces may not.
constexpr bool RoleAllowsAltDrag(int role) {
    switch (static_cast<WindowRole>(role)) {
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
