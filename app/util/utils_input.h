#pragma once
// Planning of injected key chords: which events a list of virtual keys turns into. Portable; the
// sending itself is in utils_input_win.h.

#include <cstdint>
#include <vector>

namespace quorv {

// Written into the extra-information field of every input event the program injects; the program's
// own low-level hooks pass events carrying it through untouched.
inline constexpr std::uintptr_t InjectedInputTag = 0x51C0B7E5u;

namespace Utils {

inline constexpr std::uint32_t kVkLeftButton = 0x01;
inline constexpr std::uint32_t kVkRightButton = 0x02;
inline constexpr std::uint32_t kVkMiddleButton = 0x04;
inline constexpr std::uint32_t kVkVolumeMute = 0xAD;
inline constexpr std::uint32_t kVkVolumeDown = 0xAE;
inline constexpr std::uint32_t kVkVolumeUp = 0xAF;

// Whether a virtual key is sent with the extended-key flag.
bool IsExtendedKey(std::uint32_t virtualKey);

// A key's scan code as the keyboard layout maps it (MAPVK_VK_TO_VSC_EX: a prefix byte 0xE0 or 0xE1 above the
// code for the extended keys), split into what an injected key event carries: the code's low byte and whether
// the key is extended. Remote-desktop and virtual-machine windows read the scan code, not the virtual key.
struct KeyScan {
    std::uint16_t scan = 0;
    bool extended = false;

    friend bool operator==(const KeyScan&, const KeyScan&) = default;
};
KeyScan SplitScanCode(std::uint32_t mapped);

// An injected absolute move's coordinate over the whole virtual desktop: 0..65535, 0 when the side
// is shorter than 2 pixels.
std::int32_t AbsoluteMouseCoordinate(std::int32_t coordinate, std::int32_t origin, std::int32_t size);

enum class MouseButtonAction { LeftDown, LeftUp, RightDown, RightUp, MiddleDown, MiddleUp };

// One event of a planned chord: a mouse button action, or a keyboard key going down or up.
struct ChordEvent {
    bool isMouse = false;
    MouseButtonAction mouseAction = MouseButtonAction::LeftDown;
    std::uint32_t virtualKey = 0;
    bool extended = false;
    bool keyUp = false;

    friend bool operator==(const ChordEvent&, const ChordEvent&) = default;
};

// Every key goes down in list order, then up in reverse order. The primary and secondary mouse buttons
// are exchanged when the system swaps them.
std::vector<ChordEvent> PlanKeyChord(const std::vector<std::uint32_t>& keys, bool buttonsSwapped);

// The system volume runs from 0 to 100 in steps of two, so more presses than this change nothing.
inline constexpr int kMaxVolumePresses = 50;

// Volume presses for a change in volume units (two units per press), at least one, at most
// kMaxVolumePresses. A delta of 0 or below steps down.
struct VolumePresses {
    std::uint32_t virtualKey = kVkVolumeDown;
    int count = 1;

    friend bool operator==(const VolumePresses&, const VolumePresses&) = default;
};
VolumePresses PlanVolumeSteps(int delta);

}  // namespace Utils
}  // namespace quorv
