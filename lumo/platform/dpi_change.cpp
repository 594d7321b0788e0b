#include "lumo/platform/dpi_change.h"

namespace lumo {

std::optional<WindowExtent> dpiScaledSizeAnswer(bool keepsScreenBounds, WindowExtent current) {
    if (!keepsScreenBounds)
        return std::nullopt;
    return current;
}

std::optional<WindowBounds> boundsAfterDpiChange(bool keepsScreenBounds, const WindowBounds* suggested) {
    if (keepsScreenBounds || suggested == nullptr)
        return std::nullopt;
    return *suggested;
}

}  // namespace lumo
