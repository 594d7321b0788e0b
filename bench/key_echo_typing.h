#pragma once
// Typing through the key echo popup's frame pipeline as its render thread runs it, on a clock of its own
// (nothing waits): keys at 20 a second ("abc…"), frames due every 1/60 s while the content has work, the
// content woken when it asks to be. Used by the native benchmark (what the frames cost) and by the presenting
// reference (the frames the popup presents, drawn before the presenting starts).

#include <functional>
#include <memory>

#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"
#include "overlays/keyecho/key_cap_sprites.h"

namespace quorv::bench {

struct KeyEchoTyping {
    int keys = 200;
    // The popup's size (the target's), and its place in the frame the picture is laid out over (the
    // monitor); a frame of 0 x 0 lays the picture out over the popup itself.
    int width = 1920;
    int height = 1080;
    float frameWidth = 0.0f;
    float frameHeight = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    // The content repaints the whole window at every frame while entries live (the animation never rests),
    // as the popup drew before.
    bool asBefore = false;
};

// Types on `target` (of the popup's size), calling onFrame after each frame that drew something; the frame's
// pixels are the target's until the next frame.
void TypeThroughKeyEcho(const KeyEchoTyping& typing, lumo::Surface& target, std::shared_ptr<KeyCapSprites> sprites,
                        const std::function<void(const lumo::FrameOutcome&)>& onFrame);

}  // namespace quorv::bench
