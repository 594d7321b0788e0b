#pragma once
// The find-mouse popup's root widget: dims the monitor except a round hole at the pointer, fills the
// hole's rim with a glow tinted by the spotlight colour and draws a shaded disc with a thin ring at the
// pointer. It animates the spotlight's scale and opacity for the show and hide and follows the pointer
// on every render tick while shown. Render thread only; it answers its controller through its replies.

#include <cstdint>
#include <functional>
#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/color.h"
#include "lumo/core/geometry.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/widget_of.h"
#include "overlays/host/feature_guard.h"

namespace quorv {

// Sizes of the spotlight at one animation scale, logical pixels.
struct SpotlightGeometry {
    float discRadius;  // r: at least 1
    float glowWidth;   // g
    float holeRadius;  // R = r + g
    float ringWidth;   // min(2 s, r)

    static SpotlightGeometry At(float spotScale, float size);
};

// The device-pixel box of the hole: the circle's bounds, rounded outwards and clipped to the widget.
struct HoleBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return right <= left || bottom <= top; }
};
HoleBox ComputeHoleBox(float cx, float cy, float rx, float ry, float boxRight, float boxBottom);

struct SpotlightAppearance {
    lumo::Point center{0, 0};  // logical pixels
    lumo::Color color = lumo::Color::fromRgb(0x8b5cf6, 1.0f);
    float size = 200.0f;
    bool dark = false;
    int originX = 0;  // popup origin, screen pixels
    int originY = 0;
    float scale = 1.0f;  // physical per logical
};

// How the spotlight answers its controller, from the render thread.
struct SpotlightReplies {
    std::function<void(std::uint64_t generation)> hidden;  // the hide animation of that generation ended
    FeatureGuard guard;                                    // the animation's failures (the window closes)
};

class FindMouseSurface : public lumo::WidgetOf<FindMouseSurface, lumo::Container> {
public:
    explicit FindMouseSurface(SpotlightReplies replies);
    ~FindMouseSurface() override;

    void SetAppearance(const SpotlightAppearance& appearance);
    // Starts the show (out false) or hide animation; reset starts a fresh show large and invisible. The
    // end of a hide is reported with the generation.
    void Animate(bool out, int durationMs, std::uint64_t generation, bool reset);
    // The pointer in screen pixels, every render tick: re-centres and repaints only when it moved.
    void FollowPointer(int screenX, int screenY);

    void onUnmount() override;
    void onPaint(lumo::Canvas* canvas) override;

    float SpotScale() const { return spotScale_; }
    float Opacity() const { return opacity_; }
    bool Tracking() const { return tracking_; }
    const SpotlightAppearance& Appearance() const { return appearance_; }
    lumo::AnimationController& Animation() { return *animation_; }

private:
    void Tick(float t, float fromScale, float fromOpacity, bool out, std::uint64_t generation);

    SpotlightReplies replies_;
    SpotlightAppearance appearance_;
    int lastCursorX_ = 0;
    int lastCursorY_ = 0;
    bool hasLastCursor_ = false;
    bool tracking_ = false;
    float spotScale_ = 4.0f;
    float opacity_ = 0.0f;
    std::shared_ptr<lumo::AnimationController> animation_;
    bool animationBound_ = false;
};

}  // namespace quorv
