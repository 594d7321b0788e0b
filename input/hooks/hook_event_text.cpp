#include "input/hooks/hook_event_text.h"

#include <cstdlib>
#include <string_view>

#include <fmt/format.h>

#include "input/hooks/hook_messages.h"

namespace quorv {

std::optional<std::string> DescribeHookMessage(unsigned message, std::uintptr_t wParam, std::uintptr_t lParam) {
    switch (message) {
        case kHookMsgMouse:
            return fmt::format("mouse 0x{:X} at {},{}", wParam, UnpackPointX(lParam), UnpackPointY(lParam));
        case kHookMsgKey:
            return fmt::format("key 0x{:X}", wParam);
        case kHookMsgTextSelected:
            return fmt::format("text selected at {},{}", UnpackPointX(wParam), UnpackPointY(wParam));
        case kHookMsgGesturePhase:
            return fmt::format("gesture phase {} at {},{}", wParam, UnpackPointX(lParam), UnpackPointY(lParam));
        default:
            return std::nullopt;
    }
}

bool InputEventLogRequested(const char* value) {
    return value != nullptr && std::string_view(value) == "1";
}

bool InputEventLogEnabled() {
    return InputEventLogRequested(std::getenv(kInputEventLogVariable));
}

}  // namespace quorv
