#pragma once
// Counts the frames a toolkit window's render thread draws, for tests that wait until a window has drawn.

#include <atomic>
#include <memory>

#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/win32_window.h"

namespace lumo::test {

// Asks the window for a frame of everything it holds and counts the frames its render thread draws from then on:
// the count reaches 1 once the window has drawn what it held at the call. Both happen on the render thread,
// which owns the window's frame notification.
inline std::shared_ptr<std::atomic<int>> CountFramesFromNow(Win32Window& window) {
    auto frames = std::make_shared<std::atomic<int>>(0);
    window.postToRenderThread([&window, frames] {
        window.onFrameStatistics = [frames](const FrameTiming&) { ++*frames; };
        window.requestRepaint(Rect{});
    });
    return frames;
}

}  // namespace lumo::test
