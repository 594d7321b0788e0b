#include "lumo/platform/key_map.h"

#include "lumo/core/event.h"

namespace lumo {

namespace {
// Virtual-key numbers of the system's keyboard layer.
constexpr unsigned kVkBack = 0x08, kVkTab = 0x09, kVkReturn = 0x0D, kVkEscape = 0x1B, kVkSpace = 0x20;
constexpr unsigned kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr unsigned kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr unsigned kVkInsert = 0x2D, kVkDelete = 0x2E, kVkF1 = 0x70, kVkF12 = 0x7B;
}  // namespace

int keyCodeFromVirtualKey(unsigned vk) {
    if (vk >= 'A' && vk <= 'Z')
        return kKeyA + static_cast<int>(vk - 'A');
    if (vk >= '0' && vk <= '9')
        return kKey0 + static_cast<int>(vk - '0');
    if (vk >= kVkF1 && vk <= kVkF12)
        return kKeyF1 + static_cast<int>(vk - kVkF1);
    switch (vk) {
        case kVkEscape:
            return kKeyEscape;
        case kVkTab:
            return kKeyTab;
        case kVkBack:
            return kKeyBackspace;
        case kVkReturn:
            return kKeyEnter;
        case kVkSpace:
            return kKeySpace;
        case kVkInsert:
            return kKeyInsert;
        case kVkDelete:
            return kKeyDelete;
        case kVkHome:
            return kKeyHome;
        case kVkEnd:
            return kKeyEnd;
        case kVkPrior:
            return kKeyPageUp;
        case kVkNext:
            return kKeyPageDown;
        case kVkLeft:
            return kKeyLeft;
        case kVkRight:
            return kKeyRight;
        case kVkUp:
            return kKeyUp;
        case kVkDown:
            return kKeyDown;
        default:
            return kKeyUnknown;
    }
}

bool keyDownIsAnswered(int code) {
    return code == kKeyBackspace || code == kKeyDelete || code == kKeyHome || code == kKeyEnd || code == kKeyLeft ||
           code == kKeyRight;
}

}  // namespace lumo
