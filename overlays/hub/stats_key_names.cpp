#include "overlays/hub/stats_key_names.h"

#include <fmt/format.h>

#include "input/hooks/hook_messages.h"

namespace quorv {
namespace {

// Keys whose name depends on the extended flag: the edit-block and cursor keys and Enter, whose
// number-pad twins (Num Lock off) send the same virtual key without the flag.
const char* ExtendedPairName(std::uint32_t vk, bool extended) {
    switch (vk) {
        case 0x0D:
            return extended ? "Num Enter" : "Enter";
        case 0x2D:
            return extended ? "Insert" : "Num 0";
        case 0x2E:
            return extended ? "Delete" : "Num .";
        case 0x24:
            return extended ? "Home" : "Num 7";
        case 0x23:
            return extended ? "End" : "Num 1";
        case 0x21:
            return extended ? "PgUp" : "Num 9";
        case 0x22:
            return extended ? "PgDn" : "Num 3";
        case 0x25:
            return extended ? "Left" : "Num 4";
        case 0x26:
            return extended ? "Up" : "Num 8";
        case 0x27:
            return extended ? "Right" : "Num 6";
        case 0x28:
            return extended ? "Down" : "Num 2";
        default:
            return nullptr;
    }
}

const char* FixedName(std::uint32_t vk) {
    switch (vk) {
        case 0x08:
            return "Backspace";
        case 0x09:
            return "Tab";
        case 0x0C:
            return "Num 5";  // Clear: number-pad 5 with Num Lock off
        case 0x10:
        case 0xA0:
        case 0xA1:
            return "Shift";
        case 0x11:
        case 0xA2:
        case 0xA3:
            return "Ctrl";
        case 0x12:
        case 0xA4:
        case 0xA5:
            return "Alt";
        case 0x13:
            return "Pause";
        case 0x14:
            return "Caps Lock";
        case 0x1B:
            return "Esc";
        case 0x20:
            return "Space";
        case 0x2C:
            return "PrtSc";
        case 0x5B:
        case 0x5C:
            return "Win";
        case 0x5D:
            return "Menu";
        case 0x6A:
            return "Num *";
        case 0x6B:
            return "Num +";
        case 0x6D:
            return "Num -";
        case 0x6E:
            return "Num .";
        case 0x6F:
            return "Num /";
        case 0x90:
            return "Num Lock";
        case 0x91:
            return "Scroll Lock";
        case 0xAD:
            return "Mute";
        case 0xAE:
            return "Vol-";
        case 0xAF:
            return "Vol+";
        case 0xB7:
            return "Calc";
        case 0xBA:
            return ";";
        case 0xBB:
            return "=";
        case 0xBC:
            return ",";
        case 0xBD:
            return "-";
        case 0xBE:
            return ".";
        case 0xBF:
            return "/";
        case 0xC0:
            return "`";
        case 0xDB:
            return "[";
        case 0xDC:
            return "\\";
        case 0xDD:
            return "]";
        case 0xDE:
            return "'";
        default:
            return nullptr;
    }
}

}  // namespace

std::string StatsKeyName(std::uint32_t virtualKey, std::uint32_t, std::uint32_t flags) {
    const std::uint32_t vk = virtualKey & 0xFFu;
    if (const char* name = ExtendedPairName(vk, (flags & kKeyFlagExtended) != 0)) {
        return name;
    }
    if (const char* name = FixedName(vk)) {
        return name;
    }
    if ((vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z')) {
        return std::string(1, static_cast<char>(vk));
    }
    if (vk >= 0x60 && vk <= 0x69) {
        return fmt::format("Num {}", vk - 0x60);
    }
    if (vk >= 0x70 && vk <= 0x87) {
        return fmt::format("F{}", vk - 0x70 + 1);
    }
    return fmt::format("VK {:02X}", vk);
}

}  // namespace quorv
