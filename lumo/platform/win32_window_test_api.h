#pragma once
// What tests may reach inside a Win32Window.

#include <memory>
#include <utility>

#include "lumo/platform/surface.h"
#include "lumo/platform/win32_window.h"

namespace lumo {

class Win32WindowTestApi {
public:
    explicit Win32WindowTestApi(Win32Window& window) : window_(window) {}

    // Puts another surface in place of the window's own (the render thread must not run).
    void replaceSurface(std::unique_ptr<Surface> surface) { window_.surface_ = std::move(surface); }
    // Whether the window has asked to be told of the pointer's leave (WM_MOUSELEAVE).
    bool asksForPointerLeave() const { return window_.trackingLeave_; }

private:
    Win32Window& window_;
};

}  // namespace lumo
