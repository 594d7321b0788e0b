#pragma once
// The private messages that carry hook events from the hook thread to the interaction hub (the hub
// hands the gesture phases on to the gesture overlay as typed calls with the point unpacked), and the
// packing of their parameters. The one home of these numbers. Portable.

#include <cstdint>

#include "app/runtime/message_numbers.h"

namespace quorv {

inline constexpr unsigned kHookMsgMouse = kWmUser + 2;          // wParam mouse message, lParam packed point
inline constexpr unsigned kHookMsgKey = kWmUser + 3;            // wParam key message, lParam packed key
inline constexpr unsigned kHookMsgTextSelected = kWmUser + 6;   // wParam packed point, lParam 0
inline constexpr unsigned kHookMsgGesturePhase = kWmUser + 11;  // wParam phase, lParam packed point
// Shortcut key for the screenshot window: wParam virtual key, lParam modifier bits.
inline constexpr unsigned kScreenshotShortcutMsg = kWmApp + 3;

enum class GesturePhase : unsigned { Begin = 0, Move = 1, End = 2, WheelGestureRan = 3 };

// Key messages as the keyboard hook receives them.
inline constexpr unsigned kMsgKeyDown = 0x0100;
inline constexpr unsigned kMsgKeyUp = 0x0101;
inline constexpr unsigned kMsgSysKeyDown = 0x0104;
inline constexpr unsigned kMsgSysKeyUp = 0x0105;

inline constexpr bool IsKeyDownMessage(unsigned message) {
    return message == kMsgKeyDown || message == kMsgSysKeyDown;
}
inline constexpr bool IsKeyUpMessage(unsigned message) {
    return message == kMsgKeyUp || message == kMsgSysKeyUp;
}

// Flags of a low-level key event.
inline constexpr std::uint32_t kKeyFlagExtended = 0x01;
inline constexpr std::uint32_t kKeyFlagLowerIlInjected = 0x02;
inline constexpr std::uint32_t kKeyFlagInjected = 0x10;
inline constexpr std::uint32_t kKeyFlagAltDown = 0x20;
inline constexpr std::uint32_t kKeyFlagUp = 0x80;

// A screen point in one pointer-sized parameter: x in bits 0-15, y in bits 16-31, each cut to 16
// bits; the receiver sign-extends each half.
inline constexpr std::uintptr_t PackPoint(int x, int y) {
    return static_cast<std::uintptr_t>((static_cast<std::uint32_t>(x) & 0xFFFFu) |
                                       ((static_cast<std::uint32_t>(y) & 0xFFFFu) << 16));
}
inline constexpr int UnpackPointX(std::uintptr_t packed) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(packed & 0xFFFFu));
}
inline constexpr int UnpackPointY(std::uintptr_t packed) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>((packed >> 16) & 0xFFFFu));
}

// A key event in 32 bits: virtual key in bits 0-7, scan code from bit 8, flags from bit 16.
inline constexpr std::uintptr_t PackKeyEvent(std::uint32_t vk, std::uint32_t scan, std::uint32_t flags) {
    return static_cast<std::uintptr_t>(static_cast<std::uint32_t>(vk | (scan << 8) | (flags << 16)));
}

}  // namespace quorv
