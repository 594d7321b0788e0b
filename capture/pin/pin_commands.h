#pragma once
// The commands a pin's widgets and its menu send to the pin. A command travels as one number (low byte the
// code, bit 8 set for a nudge with Shift held, bit 9 for a press that completes a double click) together with
// the pin's toolkit window handle; the pin drops commands of any other window.

#include <cstdint>

namespace quorv {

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
// A primary press that the system reports as the second of a double click (WM_LBUTTONDBLCLK): judged from the
// presses' own times and places, so it holds however late the pin takes the press.
inline constexpr std::uintptr_t kPinCommandDoubleClick = 512;

constexpr std::uintptr_t PinCommandParam(PinCommand command, bool shift = false) {
    return static_cast<std::uintptr_t>(command) | (shift ? kPinCommandShift : 0);
}

}  // namespace quorv
