#pragma once
// The role every window of the program carries, as a number, in its "Quorv.WindowRole" property.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string_view>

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

// The role a property number stands for; a number that names no role (another program's, or none) is None.
constexpr WindowRole WindowRoleFromNumber(std::intptr_t number) {
    return number >= static_cast<std::intptr_t>(WindowRole::None) &&
                   number <= static_cast<std::intptr_t>(WindowRole::Settings)
               ? static_cast<WindowRole>(number)
               : WindowRole::None;
}

// The role's name in log lines and thread names.
constexpr std::string_view WindowRoleName(WindowRole role) {
    constexpr std::string_view kNames[] = {"None",       "Service",          "TrayMenu",       "Tips",
                                           "ExcludeDialog", "Guide",        "QrCode",         "Pin",
                                           "PinMenu",    "SelectionToolbar", "GestureOverlay", "FindMouse",
                                           "Screenshot", "LongScreenshot",   "KeyEcho",        "ImageEditor",
                                           "CropLock",   "Settings"};
    const auto index = static_cast<std::size_t>(role);
    return index < std::size(kNames) ? kNames[index] : std::string_view("None");
}

}  // namespace quorv
