#pragma once
// What a native window does when the DPI of its monitor changes: a window placed by screen coordinates
// keeps its bounds (pixel for pixel over what it shows), any other window takes the rectangle Windows
// suggests, which keeps its logical size.

#include <optional>

namespace lumo {

struct WindowBounds {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    friend bool operator==(const WindowBounds&, const WindowBounds&) = default;
};

struct WindowExtent {
    int width = 0;
    int height = 0;
    friend bool operator==(const WindowExtent&, const WindowExtent&) = default;
};

// The size to answer WM_GETDPISCALEDSIZE with: the current one for a window that keeps its bounds;
// nothing (default processing scales it) for any other.
std::optional<WindowExtent> dpiScaledSizeAnswer(bool keepsScreenBounds, WindowExtent current);

// The bounds to apply on WM_DPICHANGED: the suggested rectangle, or nothing when the window keeps its
// bounds (or nothing was suggested).
std::optional<WindowBounds> boundsAfterDpiChange(bool keepsScreenBounds, const WindowBounds* suggested);

}  // namespace lumo
