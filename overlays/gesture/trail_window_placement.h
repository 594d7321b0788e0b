#pragma once
// Where the gesture trail's window goes while a stroke is drawn, free of the window system. The trail's
// window covers the stroke and the pen's reach past it, never the whole screen: under Wine every present
// of a layered window costs as much as the window is large, whatever part of it changed (the window
// system copies the whole window and, for each part newly shown, scans all of it again for its shape),
// while resizing it costs little more than a frame. So the window hugs the stroke: it grows only on the
// sides the stroke passed, by a margin that keeps the live pointer on it until the next hand-over.
// Above it a small pen window shows the trail's newest part, the only part that changes from frame to
// frame: the trail's window leaves that part to it and presents only when the pen window moves on (its
// old place then shows in the trail's window) or the trail's window grows, so the per-frame presents
// and shape rebuilds cover the pen window alone.

#include "overlays/gesture/gesture_decisions.h"

namespace quorv {

struct TrailWindowMetrics {
    float penWidth = 4.0f;  // the trail's width (logical pixels)
    float scale = 1.0f;     // physical pixels per logical one
    int margin = 48;        // room past the stroke after a growth (logical pixels)
};

// How far the drawing reaches past a stroke point in physical pixels: the whole pen width, the arrow
// head or the start dot, and the edges' anti-aliasing.
int TrailPenReach(const TrailWindowMetrics& metrics);

// The trail's window for the stroke's points `strokeBounds` (screen pixels, each point a 1 x 1 rectangle),
// given the window now (`current`; empty: none yet) and the screen the overlay covers. `current` stays
// while it covers the stroke with its pen's reach; otherwise each side the stroke passed moves out to the
// stroke with its reach and the margin (every side for the first window), clipped to `screen`. Never
// shrinks while a stroke is drawn.
GestureRectI PlaceTrailWindow(const GestureRectI& current, const GestureRectI& strokeBounds,
                              const TrailWindowMetrics& metrics, const GestureRectI& screen);

// The pen window's side (logical pixels): the newest part of the trail with the pen's reach and the room
// it moves in before the pen window moves on.
inline constexpr int kPenWindowSide = 160;

// The pen window for the trail's newest part `newest` (screen pixels: the points whose drawing changes as
// the next point comes or the live pointer moves), given the window now (`current`; empty: none yet).
// `current` stays while it holds `newest` with the pen's reach; otherwise a window of `side` logical
// pixels (larger when `newest` with its reach is) centred on that part, moved inside `screen` (clipped
// when larger than it).
GestureRectI PlacePenWindow(const GestureRectI& current, const GestureRectI& newest, const TrailWindowMetrics& metrics,
                            int side, const GestureRectI& screen);

}  // namespace quorv
