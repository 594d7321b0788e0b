#include "capture/pin/pin_transition.h"

#include <algorithm>
#include <cmath>

namespace quorv {

namespace {

int Round(float value) {
    return static_cast<int>(std::lround(value));
}

// The image offset inside the thumbnail on one axis, and the anchor's place inside the visible square.
struct AxisFit {
    int offset;
    int anchor;
};

AxisFit FitAxis(int point, float windowStart, float imageOffset, int margin, int size, int side) {
    const float fraction =
        std::clamp((static_cast<float>(point) - windowStart - margin - imageOffset) / size, 0.0f, 1.0f);
    const int offset = std::min(0, std::max(side - size, Round(side / 2.0f - size * fraction)));
    const int anchor = std::clamp(Round(size * fraction) + offset, 0, side);
    return {offset, anchor};
}

}  // namespace

int PinThumbnailSize(float scale) {
    return Round(kPinThumbnailUnits * scale);
}

float PinTransitionEase(float v) {
    const float rest = 1.0f - std::clamp(v, 0.0f, 1.0f);
    return 1.0f - rest * rest * rest;
}

PinTransitionFrame InterpolatePinFrame(const PinTransitionFrame& from, const PinTransitionFrame& to, float v) {
    const float e = PinTransitionEase(v);
    const auto mix = [e](float a, float b) { return a + (b - a) * e; };
    return {mix(from.x, to.x),
            mix(from.y, to.y),
            mix(from.width, to.width),
            mix(from.height, to.height),
            mix(from.imageOffsetX, to.imageOffsetX),
            mix(from.imageOffsetY, to.imageOffsetY),
            mix(from.thumbnailAmount, to.thumbnailAmount)};
}

PinThumbnailTarget ShrinkPinTarget(const PinTransitionFrame& from, ScreenPoint anchor, int width, int height,
                                   int margin, int side, const ScreenRect* work) {
    const AxisFit fx = FitAxis(anchor.x, from.x, from.imageOffsetX, margin, width, side);
    const AxisFit fy = FitAxis(anchor.y, from.y, from.imageOffsetY, margin, height, side);
    const int window = side + 2 * margin;
    int x = anchor.x - fx.anchor - margin;
    int y = anchor.y - fy.anchor - margin;
    if (work != nullptr) {
        x = std::clamp(x, work->left, std::max(work->left, work->right - window));
        y = std::clamp(y, work->top, std::max(work->top, work->bottom - window));
    }
    PinThumbnailTarget target;
    target.frame = {static_cast<float>(x),
                    static_cast<float>(y),
                    static_cast<float>(window),
                    static_cast<float>(window),
                    static_cast<float>(fx.offset),
                    static_cast<float>(fy.offset),
                    1.0f};
    target.offsetX = fx.offset;
    target.offsetY = fy.offset;
    return target;
}

PinTransitionFrame ExpandPinTarget(const PinTransitionFrame& from, ScreenPoint anchor, int width, int height,
                                   int margin) {
    const float ax = std::clamp(anchor.x - from.x - margin - from.imageOffsetX, 0.0f, static_cast<float>(width));
    const float ay = std::clamp(anchor.y - from.y - margin - from.imageOffsetY, 0.0f, static_cast<float>(height));
    return {anchor.x - margin - ax,
            anchor.y - margin - ay,
            static_cast<float>(width + 2 * margin),
            static_cast<float>(height + 2 * margin),
            0,
            0,
            0};
}

ScreenRect PinTransitionBox(const PinTransitionFrame& a, const PinTransitionFrame& b) {
    return {static_cast<int>(std::floor(std::min(a.x, b.x))), static_cast<int>(std::floor(std::min(a.y, b.y))),
            static_cast<int>(std::ceil(std::max(a.x + a.width, b.x + b.width))),
            static_cast<int>(std::ceil(std::max(a.y + a.height, b.y + b.height)))};
}

ScreenRect PinFrameRect(const PinTransitionFrame& frame) {
    const int left = Round(frame.x);
    const int top = Round(frame.y);
    return {left, top, left + Round(frame.width), top + Round(frame.height)};
}

}  // namespace quorv
