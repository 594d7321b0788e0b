#include "app/util/utils_window.h"

#include <algorithm>

namespace quorv::Utils {

ScreenPoint CenterInWorkArea(int width, int height, const ScreenRect& area) {
    // 64-bit arithmetic: the differences of extreme rectangles do not fit in 32 bits.
    auto place = [](long long low, long long high, long long size) {
        long long centred = low + (high - low - size) / 2;
        return static_cast<int>(std::max(low, std::min(high - size, centred)));
    };
    return {place(area.left, area.right, width), place(area.top, area.bottom, height)};
}

UserNotificationState UserNotificationStateOf(int value) {
    switch (value) {
        case 1:
            return UserNotificationState::NotPresent;
        case 2:
            return UserNotificationState::Busy;
        case 3:
            return UserNotificationState::D3DFullScreen;
        case 4:
            return UserNotificationState::PresentationMode;
        case 5:
            return UserNotificationState::AcceptsNotifications;
        case 6:
            return UserNotificationState::QuietTime;
        case 7:
            return UserNotificationState::App;
        default:
            return UserNotificationState::Unknown;
    }
}

bool IsFullscreenWindowRule(const ScreenRect& window, const ScreenRect& monitor, bool foreground,
                            UserNotificationState state) {
    if (!window.HasArea() || !monitor.HasArea())
        return false;
    const bool covers = window.left <= monitor.left && window.top <= monitor.top && window.right >= monitor.right &&
                        window.bottom >= monitor.bottom;
    if (covers)
        return true;
    if (!foreground)
        return false;
    switch (state) {
        case UserNotificationState::Busy:
        case UserNotificationState::D3DFullScreen:
        case UserNotificationState::PresentationMode:
            return true;
        default:
            return false;
    }
}

bool IsPointerConfined(const ScreenRect& clip, const ScreenRect& virtualScreen) {
    if (!clip.HasArea() || !virtualScreen.HasArea())
        return false;
    return clip.left > virtualScreen.left || clip.top > virtualScreen.top || clip.right < virtualScreen.right ||
           clip.bottom < virtualScreen.bottom;
}

}  // namespace quorv::Utils
