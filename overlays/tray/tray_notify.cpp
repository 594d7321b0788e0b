#include "overlays/tray/tray_notify.h"

namespace quorv {

TrayNotice DecodeTrayCallback(std::uintptr_t wParam, std::intptr_t lParam) {
    const auto low = static_cast<unsigned>(static_cast<std::uintptr_t>(lParam) & 0xFFFFu);
    const auto high = static_cast<unsigned>((static_cast<std::uintptr_t>(lParam) >> 16) & 0xFFFFu);
    TrayNotice notice;
    if (high != 0) {
        notice.versioned = true;
        notice.iconId = high;
        notice.event = low;
        notice.x = static_cast<std::int16_t>(wParam & 0xFFFFu);
        notice.y = static_cast<std::int16_t>((wParam >> 16) & 0xFFFFu);
    } else {
        notice.iconId = static_cast<unsigned>(wParam);
        notice.event = low;
    }
    return notice;
}

TrayAction DecideTrayAction(const TrayNotice& notice, bool programIcon) {
    const unsigned e = notice.event;
    if (programIcon) {
        if (e == kTrayLeftDoubleClick)
            return TrayAction::OpenSettings;
        // One menu per right click, from whichever of its two notices comes first.
        const bool menuNotice = e == kTrayRightButtonUp || (notice.versioned && e == kTrayContextMenu);
        return menuNotice && !notice.menuOpenedByItsPair ? TrayAction::OpenMenu : TrayAction::None;
    }
    // The first of these restores the window and removes its icon; a later one finds no icon.
    if (e == kTrayLeftButtonUp || e == kTrayLeftDoubleClick || e == kTraySelect || e == kTrayKeySelect)
        return TrayAction::RestoreWindow;
    return TrayAction::None;
}

}  // namespace quorv
