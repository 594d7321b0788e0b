#pragma once
// One low-level mouse event in plain values, as the hook procedure hands it to the portable
// decisions (gestures, edge triggers, Alt shortcuts, text selection). The Windows glue fills it from
// the hook's message and MSLLHOOKSTRUCT; tests build sequences of them by hand.

#include <cstdint>

#include "app/util/utils_window.h"

namespace quorv {

enum class MouseMessage : std::uint8_t {
    Move,
    LeftDown,
    LeftUp,
    RightDown,
    RightUp,
    MiddleDown,
    MiddleUp,
    Wheel,   // vertical wheel; wheelDelta > 0 is forward (away from the user)
    HWheel,  // horizontal wheel; wheelDelta > 0 is to the right
    XDown,
    XUp,
    Other,
};

struct MouseEvent {
    MouseMessage message = MouseMessage::Move;
    ScreenPoint point;                // screen pixels
    int wheelDelta = 0;               // signed high word of mouseData for the wheel messages, else 0
    std::uint64_t timeMs = 0;         // a steady millisecond clock (GetTickCount64 in the hook)
    bool injected = false;            // LLMHF_INJECTED: another program made it
    bool ours = false;                // carries the program's injected-input marker
    unsigned systemMessage = 0x0200;  // the message as the hook received it (WM_MOUSEMOVE ... WM_MOUSEHWHEEL)
    std::uint32_t mouseData = 0;      // mouseData of MSLLHOOKSTRUCT as received (wheel delta, X button)

    bool IsPress() const {
        return message == MouseMessage::LeftDown || message == MouseMessage::RightDown ||
               message == MouseMessage::MiddleDown || message == MouseMessage::XDown;
    }
};

// The low-level mouse messages the hook receives.
inline constexpr unsigned kMsgMouseMove = 0x0200;
inline constexpr unsigned kMsgLButtonDown = 0x0201;
inline constexpr unsigned kMsgLButtonUp = 0x0202;
inline constexpr unsigned kMsgRButtonDown = 0x0204;
inline constexpr unsigned kMsgRButtonUp = 0x0205;
inline constexpr unsigned kMsgMButtonDown = 0x0207;
inline constexpr unsigned kMsgMButtonUp = 0x0208;
inline constexpr unsigned kMsgMouseWheel = 0x020A;
inline constexpr unsigned kMsgXButtonDown = 0x020B;
inline constexpr unsigned kMsgXButtonUp = 0x020C;
inline constexpr unsigned kMsgMouseHWheel = 0x020E;

constexpr MouseMessage ClassifyMouseMessage(unsigned systemMessage) {
    switch (systemMessage) {
        case kMsgMouseMove:
            return MouseMessage::Move;
        case kMsgLButtonDown:
            return MouseMessage::LeftDown;
        case kMsgLButtonUp:
            return MouseMessage::LeftUp;
        case kMsgRButtonDown:
            return MouseMessage::RightDown;
        case kMsgRButtonUp:
            return MouseMessage::RightUp;
        case kMsgMButtonDown:
            return MouseMessage::MiddleDown;
        case kMsgMButtonUp:
            return MouseMessage::MiddleUp;
        case kMsgMouseWheel:
            return MouseMessage::Wheel;
        case kMsgMouseHWheel:
            return MouseMessage::HWheel;
        case kMsgXButtonDown:
            return MouseMessage::XDown;
        case kMsgXButtonUp:
            return MouseMessage::XUp;
        default:
            return MouseMessage::Other;
    }
}

// The system message of a classified one (Other has none: 0).
constexpr unsigned SystemMouseMessage(MouseMessage message) {
    switch (message) {
        case MouseMessage::Move:
            return kMsgMouseMove;
        case MouseMessage::LeftDown:
            return kMsgLButtonDown;
        case MouseMessage::LeftUp:
            return kMsgLButtonUp;
        case MouseMessage::RightDown:
            return kMsgRButtonDown;
        case MouseMessage::RightUp:
            return kMsgRButtonUp;
        case MouseMessage::MiddleDown:
            return kMsgMButtonDown;
        case MouseMessage::MiddleUp:
            return kMsgMButtonUp;
        case MouseMessage::Wheel:
            return kMsgMouseWheel;
        case MouseMessage::HWheel:
            return kMsgMouseHWheel;
        case MouseMessage::XDown:
            return kMsgXButtonDown;
        case MouseMessage::XUp:
            return kMsgXButtonUp;
        case MouseMessage::Other:
            return 0;
    }
    return 0;
}

// A mouse event from the hook's message and the members of MSLLHOOKSTRUCT.
inline MouseEvent MakeMouseEvent(unsigned systemMessage, int x, int y, std::uint32_t mouseData, std::uint64_t timeMs,
                                 bool injected, bool ours) {
    MouseEvent event;
    event.message = ClassifyMouseMessage(systemMessage);
    event.point = {x, y};
    if (event.message == MouseMessage::Wheel || event.message == MouseMessage::HWheel) {
        event.wheelDelta = static_cast<std::int16_t>(static_cast<std::uint16_t>((mouseData >> 16) & 0xFFFFu));
    }
    event.timeMs = timeMs;
    event.injected = injected;
    event.ours = ours;
    event.systemMessage = systemMessage;
    event.mouseData = mouseData;
    return event;
}

}  // namespace quorv
