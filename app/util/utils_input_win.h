#pragma once
// Injected key chords and volume keys. Every event carries InjectedInputTag.

#include <cstdint>
#include <vector>

#include "app/util/utils_input.h"

namespace quorv::Utils {

// Presses every key in list order and releases them in reverse order, in one SendInput batch. Codes
// 1, 2 and 4 are mouse buttons clicked at the pointer's position. A short send is logged.
void SendKeyChord(const std::vector<std::uint32_t>& keys);
// Volume-up presses for a positive delta, volume-down otherwise: |delta| / 2 of them, at least one.
void StepVolume(int delta);
void ToggleMute();

}  // namespace quorv::Utils
