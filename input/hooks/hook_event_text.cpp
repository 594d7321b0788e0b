#include "input/hooks/hook_event_text.h"

#include <fmt/format.h>

#include "input/hooks/hook_messages.h"

namespace quorv {

std::optional<std::string> DescribeHookMessage(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) {
    switch (message) {
        case kHookMsgMouse:
            return fmt::format("mouse 0x{:X} at {},{}", wParam, UnpackPointX(lParam), UnpackPointY(lParam));
        case kHookMsgKey:
            return fmt::format("key 0x{:X} vk=0x{:X} scan=0x{:X} flags=0x{:X}", wParam, lParam & 0xFFu,
                               (lParam >> 8) & 0xFFu, (lParam >> 16) & 0xFFFFu);
        case kHookMsgTextSelected:
            return fmt::format("text selected at {},{}", UnpackPointX(wParam), UnpackPointY(wParam));
        case kHookMsgGesturePhase:
            return fmt::format("gesture phase {} at {},{}", wParam, UnpackPointX(lParam), UnpackPointY(lParam));
        default:
            return std::nullopt;
    }
}

}  // namespace quorv
