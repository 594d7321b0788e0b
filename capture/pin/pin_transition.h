#pragma once
// The arithmetic of a pin's switch between full size and a thumbnail: where the thumbnail goes so that
// the image point under the anchor stays under it (showing the square of the image around that point,
// as centred as the image's edges allow), where the full-size pin goes back to, the eased frames in
// between and the box the window covers during the animation. Physical pixels.

#include <cstdint>

#include "app/util/utils_window.h"

namespace quorv {

inline constexpr float kPinThumbnailUnits = 48.0f;
inline constexpr int kPinTransitionMs = 180;

// The pin's window rectangle (margins included) with the image's offset inside the visible area and the
// thumbnail amount (0 full size, 1 thumbnail).
struct PinTransitionFrame {
    float x = 0;
    float y = 0;
    float width = 0;
    float height = 0;
    float imageOffsetX = 0;
    float imageOffsetY = 0;
    float thumbnailAmount = 0;

    friend bool operator==(const PinTransitionFrame&, const PinTransitionFrame&) = default;
};

// round(48 * scale): the side of the thumbnail's visible square.
int PinThumbnailSize(float scale);

// The ease-out curve of the switch: 1 - (1 - v)^3 with v clamped to [0, 1].
float PinTransitionEase(float v);
// Every field from + (to - from) * ease(v).
PinTransitionFrame InterpolatePinFrame(const PinTransitionFrame& from, const PinTransitionFrame& to, float v);

struct PinThumbnailTarget {
    PinTransitionFrame frame;
    int offsetX = 0;  // the image's offset inside the thumbnail, in [T - width, 0]
    int offsetY = 0;
};

// Full size to thumbnail at the anchor. from: the present frame; width, height: the image size; margin m;
// side T; work: the work area of the anchor's monitor, or null when it is not known (no clamping).
PinThumbnailTarget ShrinkPinTarget(const PinTransitionFrame& from, ScreenPoint anchor, int width, int height,
                                   int margin, int side, const ScreenRect* work);
// Thumbnail back to full size at the anchor; never clamped.
PinTransitionFrame ExpandPinTarget(const PinTransitionFrame& from, ScreenPoint anchor, int width, int height,
                                   int margin);

// The smallest whole-pixel box holding both frames' rectangles.
ScreenRect PinTransitionBox(const PinTransitionFrame& a, const PinTransitionFrame& b);

// The window rectangle of a frame, rounded to whole pixels.
ScreenRect PinFrameRect(const PinTransitionFrame& frame);

}  // namespace quorv
