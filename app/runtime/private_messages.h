#pragma once
// Private messages of the main manager window. Payload-carrying messages hold a token in lParam
// (see payload_registry.h), never a pointer: any process on the desktop can post to the window.

#include "app/runtime/message_numbers.h"

namespace quorv {

inline constexpr unsigned kMsgShowSettings = kWmUser + 4;      // no payload: open the settings window
inline constexpr unsigned kMsgShowTip = kWmUser + 5;           // TipRequest
inline constexpr unsigned kMsgRunActionText = kWmUser + 7;     // action text
inline constexpr unsigned kMsgRunActionScript = kWmUser + 8;   // ActionRunRequest
inline constexpr unsigned kMsgRunScheduledTask = kWmUser + 9;  // ScheduleTaskContext
inline constexpr unsigned kMsgRunUiTask = kWmUser + 10;        // UI task

}  // namespace quorv
