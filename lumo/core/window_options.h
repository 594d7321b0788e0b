#pragma once

#include <memory>
#include <string>

#include "base/steady_clock.h"
#include "lumo/core/color.h"

namespace lumo {

class AnimationTicker;
class Application;
class Clipboard;
class FrameRequests;
class Theme;

// How a toolkit window is created; the platform window interprets the style options.
struct WindowOptions {
    std::string title = "LUMO Window";
    int width = 800;  // physical pixels
    int height = 600;
    int minWidth = 0;  // logical pixels; below 1 means no minimum
    int minHeight = 0;
    // Three style flags that the toolkit core does not read (defaults on, off, on).
    bool styleFlag1 = true;
    bool styleFlag2 = false;
    bool styleFlag3 = true;
    int maxFrameRate = 0;  // 0: no cap
    // The clock the window's frames read (animations, drags, gestures); null: the thread's frame clock.
    const base::SteadyClock* clock = nullptr;
    // The theme the window's widgets read, shared with whoever made the window; null: a theme of its own.
    std::shared_ptr<Theme> theme;
    // The application that made the window, which makes its context menus too; null: a window made alone.
    Application* application = nullptr;
    // Where the window's render thread attaches and frames are asked of it, shared with the other windows of
    // whoever made it; null: its own (frame_request.h).
    std::shared_ptr<FrameRequests> frameRequests;
    // The running animations of the window's widgets, shared likewise (its frames tick those it owns); null:
    // a ticker of its own over the window's frame requests.
    std::shared_ptr<AnimationTicker> animations;
    // The clipboard the window's text widgets copy to and paste from; null: they do neither.
    std::shared_ptr<Clipboard> clipboard;
    bool transparent = false;
    bool topmost = false;
    bool noActivate = false;
    bool clickThrough = false;
    bool composited = false;
    // A transparent window that repaints only what changed where its surface allows it (large windows whose
    // frames seldom change all over); other transparent windows repaint everything every frame.
    bool partialFramesWhenTransparent = false;
    bool popup = false;
    Color background{1, 1, 1, 1};
    int layoutDirection = 0;  // 0 left-to-right, 1 right-to-left
    // Where a frameless window is created, in physical screen pixels (else at 0, 0), so that it starts at
    // its final bounds rather than on the primary monitor.
    bool positioned = false;
    int x = 0;
    int y = 0;
    // The window is placed by screen coordinates (an overlay spanning the screens, a trail, a tip, a menu):
    // when it lands on a monitor of another DPI it keeps its bounds instead of taking the size Windows
    // suggests, and its content is drawn at the new scale.
    bool keepsScreenBounds = false;
};

}  // namespace lumo
