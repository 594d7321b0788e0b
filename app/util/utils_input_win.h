#pragma once
// Injected key chords, volume keys and wheel turns. Every event carries InjectedInputTag.

#include <cstdint>
#include <vector>

#include "app/util/utils_input.h"
#include "app/util/utils_window.h"

namespace quorv::Utils {

// Presses every key in list order and releases them in reverse order, in one SendInput batch. Codes
// 1, 2 and 4 are mouse buttons clicked at the pointer's position. A short send is logged.
void SendKeyChord(const std::vector<std::uint32_t>& keys);
// Volume-up presses for a positive delta, volume-down otherwise: |delta| / 2 of them, at least one.
void StepVolume(int delta);
void ToggleMute();
// One wheel turn at a point of the virtual screen (delta in 120ths of a notch, negative away from the
// user), as the user's own wheel: the pointer moves there in the same event. False when the system
// did not take it.
bool SendWheelAt(ScreenPoint point, int delta);

}  // namespace quorv::Utils
