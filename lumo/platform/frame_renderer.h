#pragma once
// One frame of a toolkit window: rebuild when asked, lay out, work out the damage, paint the whole window or
// only the damaged part into the surface, present, and settle the window's pending-frame state.

#include <cstdint>
#include <string>

#include "lumo/core/geometry.h"
#include "lumo/core/pipeline_owner.h"
#include "lumo/core/render_object.h"

namespace lumo {

class Surface;
class Window;

// Stage times of one frame in milliseconds, for the frame-statistics callback, and the part of the window it
// handed the window system.
struct FrameTiming {
    double target = 0.0;  // surface frame start
    double layout = 0.0;
    double paint = 0.0;
    double submit = 0.0;  // present
    double total = 0.0;
    Rect shown;            // logical pixels: the damage of a partial frame, else the whole window
    bool partial = false;  // only `shown` was repainted and presented
};

// What a window remembers of its last presented frame, for partial repaints.
struct FrameDamageState {
    PaintStateMap previousLayers;
    FrameParams previousParams;  // `valid` marks a record the next frame may compare with

    void invalidate() {
        previousParams.valid = false;
        previousLayers.clear();
    }
};

// Grows a logical rectangle outwards to whole device pixels at the scale.
Rect snapOutwardToPixels(const Rect& r, float scale);

// The damage of a partial frame: when the previous record is valid and matches the frame's parameters, the
// region united with the bounds of every layer that appeared, changed or vanished, snapped outwards to device
// pixels and clipped to the window; otherwise the whole window.
Rect partialFrameDamage(const Rect& region, const FrameDamageState& state, const FrameParams& params,
                        const PaintStateMap& currentLayers);

struct FrameOutcome {
    bool attempted = false;  // something was pending and a surface and root exist
    bool ok = false;
    bool partial = false;
    Rect damage;  // logical pixels; empty when nothing was drawn
};

// Renders one frame of the window into the surface. Runs on the thread that owns the window's frames, takes the
// window's frame mutex. `forceFull` is set for windows that are always repainted in full (composited kinds).
// A failure of the surface keeps the repaint pending and makes the next frame full; an exception from the
// rebuild, layout or paint is logged with the tag and skips the frame, the window stays.
FrameOutcome renderWindowFrame(Window& window, Surface* surface, FrameDamageState& state, bool forceFull,
                               const std::string& tag);

}  // namespace lumo
