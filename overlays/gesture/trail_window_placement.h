#pragma once
// Where the gesture trail's window goes while a stroke is drawn, free of the window system. The trail's
// window covers the stroke and the pen's reach past it, never the whole screen: under Wine a layered
// window's present costs as much as the window is large, whatever part of it changed. A resize costs a
// full frame and a new window surface, so the window grows in generous steps and most frames present a
// window of the same size.

#include "overlays/gesture/gesture_decisions.h"

namespace quorv {

struct TrailWindowMetrics {
    float penWidth = 4.0f;  // the trail's width (logical pixels)
    float scale = 1.0f;     // physical pixels per logical one
    int step = 256;         // the window's width and height grow in multiples of this (physical pixels)
    int margin = 48;        // at least this much room past the stroke after a growth (logical pixels)
};

// How far the drawing reaches past a stroke point in physical pixels: the whole pen width, the arrow
// head or the start dot, and the edges' anti-aliasing.
int TrailPenReach(const TrailWindowMetrics& metrics);

// The trail's window for the stroke's points `strokeBounds` (screen pixels, each point a 1 x 1 rectangle),
// given the window now (`current`; empty: none yet) and the screen the overlay covers. `current` stays
// while it covers the stroke with its pen; otherwise the window grows past the stroke by the margin and
// on to the next multiple of the step on each axis that grew, towards the side the stroke went, and is
// clipped to `screen`. Never shrinks while a stroke is drawn.
GestureRectI PlaceTrailWindow(const GestureRectI& current, const GestureRectI& strokeBounds,
                              const TrailWindowMetrics& metrics, const GestureRectI& screen);

}  // namespace quorv
