#pragma once
// The commands a pin's widgets and its menu post to the pin's frame window, and the frame's other
// private messages. A command travels in wParam (low byte the code, bit 8 set for a nudge with Shift
// held) with the pin's toolkit window handle in lParam; the frame drops commands of any other window.

#include <cstdint>

namespace quorv {

inline constexpr unsigned kMsgPinCommand = 0x8000 + 0x427;         // WM_APP + 0x427
inline constexpr unsigned kMsgPinSizeCheck = 0x8000 + 0x428;       // WM_APP + 0x428
inline constexpr unsigned kMsgPinTransitionDone = 0x8000 + 0x429;  // WM_APP + 0x429

enum class PinCommand : int {
    Copy = 0,
    Save = 1,
    Edit = 2,
    ToggleThumbnail = 3,
    Close = 4,
    Menu = 5,
    Press = 6,
    OpacityUp = 7,
    OpacityDown = 8,
    NudgeLeft = 9,
    NudgeRight = 10,
    NudgeUp = 11,
    NudgeDown = 12,
};
inline constexpr int kPinCommandCount = 13;
inline constexpr std::uintptr_t kPinCommandShift = 256;

constexpr std::uintptr_t PinCommandParam(PinCommand command, bool shift = false) {
    return static_cast<std::uintptr_t>(command) | (shift ? kPinCommandShift : 0);
}

}  // namespace quorv
