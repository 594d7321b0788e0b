#include "app/util/utils_input.h"

#include <cstdlib>

namespace quorv::Utils {

bool IsExtendedKey(std::uint32_t vk) {
    return (vk >= 0x21 && vk <= 0x28)                 // Page Up .. Down arrow
           || vk == 0x2C || vk == 0x2D || vk == 0x2E  // Print Screen, Insert, Delete
           || vk == 0x6F                              // numeric-pad Divide
           || vk == 0x90                              // Num Lock
           || vk == 0xA3 || vk == 0xA5                // right Ctrl, right Alt
           || (vk >= 0xA6 && vk <= 0xB3);             // browser, volume and media keys
}

namespace {

ChordEvent MouseEvent(std::uint32_t vk, bool up, bool swapped) {
    ChordEvent event;
    event.isMouse = true;
    event.virtualKey = vk;
    event.keyUp = up;
    bool left = (vk == kVkLeftButton) != swapped;
    if (vk == kVkMiddleButton) {
        event.mouseAction = up ? MouseButtonAction::MiddleUp : MouseButtonAction::MiddleDown;
    } else if (left) {
        event.mouseAction = up ? MouseButtonAction::LeftUp : MouseButtonAction::LeftDown;
    } else {
        event.mouseAction = up ? MouseButtonAction::RightUp : MouseButtonAction::RightDown;
    }
    return event;
}

ChordEvent ChordEventFor(std::uint32_t vk, bool up, bool swapped) {
    if (vk == kVkLeftButton || vk == kVkRightButton || vk == kVkMiddleButton) {
        return MouseEvent(vk, up, swapped);
    }
    ChordEvent event;
    event.virtualKey = vk;
    event.extended = IsExtendedKey(vk);
    event.keyUp = up;
    return event;
}

}  // namespace

KeyScan SplitScanCode(std::uint32_t mapped) {
    const std::uint32_t prefix = (mapped >> 8) & 0xFFu;
    return {static_cast<std::uint16_t>(mapped & 0xFFu), prefix == 0xE0u || prefix == 0xE1u};
}

std::vector<ChordEvent> PlanKeyChord(const std::vector<std::uint32_t>& keys, bool buttonsSwapped) {
    std::vector<ChordEvent> events;
    events.reserve(keys.size() * 2);
    for (std::uint32_t vk : keys) {
        events.push_back(ChordEventFor(vk, false, buttonsSwapped));
    }
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) {
        events.push_back(ChordEventFor(*it, true, buttonsSwapped));
    }
    return events;
}

VolumePresses PlanVolumeSteps(int delta) {
    VolumePresses presses;
    presses.virtualKey = delta > 0 ? kVkVolumeUp : kVkVolumeDown;
    // Computed in 64 bits so that the most negative delta has an absolute value.
    long long magnitude = std::llabs(static_cast<long long>(delta));
    long long count = magnitude / 2;
    if (count < 1) {
        count = 1;
    } else if (count > kMaxVolumePresses) {
        count = kMaxVolumePresses;
    }
    presses.count = static_cast<int>(count);
    return presses;
}

std::int32_t AbsoluteMouseCoordinate(std::int32_t coordinate, std::int32_t origin, std::int32_t size) {
    if (size < 2)
        return 0;
    return static_cast<std::int32_t>((static_cast<std::int64_t>(coordinate) - origin) * 65535 / (size - 1));
}

}  // namespace quorv::Utils
