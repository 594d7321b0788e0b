#include "overlays/find_mouse/find_mouse_surface.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/easing.h"
#include "lumo/core/paint.h"
#include "lumo/core/path.h"

namespace quorv {
namespace {

const lumo::Easing& SpotEasing() {
    static const lumo::Easing easing = lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f);
    return easing;
}

constexpr lumo::Color kDarkScrim{14 / 255.0f, 13 / 255.0f, 15 / 255.0f, 1.0f};
constexpr lumo::Color kLightScrim{24 / 255.0f, 24 / 255.0f, 27 / 255.0f, 1.0f};
constexpr float kDarkAlpha = 0.66f;
constexpr float kLightAlpha = 0.48f;

// scrim weighted by w, colour by (1 - w) after normalising: the tint of one glow stop.
lumo::Color Blend(const lumo::Color& scrim, float scrimWeight, const lumo::Color& color, float colorWeight,
                  float alpha) {
    const float total = scrimWeight + colorWeight;
    auto mix = [&](float s, float c) { return (scrimWeight * s + colorWeight * c) / total; };
    return {mix(scrim.r, color.r), mix(scrim.g, color.g), mix(scrim.b, color.b), alpha};
}

}  // namespace

SpotlightGeometry SpotlightGeometry::At(float spotScale, float size) {
    SpotlightGeometry g{};
    g.discRadius = std::max(spotScale * size / 2.0f, 1.0f);
    g.glowWidth = 26.0f * spotScale;
    g.holeRadius = g.discRadius + g.glowWidth;
    g.ringWidth = std::min(2.0f * spotScale, g.discRadius);
    return g;
}

HoleBox ComputeHoleBox(float cx, float cy, float rx, float ry, float boxRight, float boxBottom) {
    HoleBox box;
    box.left = std::max(static_cast<int>(std::floor(cx - rx)), 0);
    box.top = std::max(static_cast<int>(std::floor(cy - ry)), 0);
    box.right = std::min(static_cast<int>(std::ceil(cx + rx)), static_cast<int>(std::ceil(boxRight)));
    box.bottom = std::min(static_cast<int>(std::ceil(cy + ry)), static_cast<int>(std::ceil(boxBottom)));
    return box;
}

FindMouseSurface::FindMouseSurface(SpotlightReplies replies)
    : replies_(std::move(replies)), animation_(std::make_shared<lumo::AnimationController>(400)) {
    setDebugName("FindMouseSurface");
}

FindMouseSurface::~FindMouseSurface() {
    animation_->stop();
}

void FindMouseSurface::SetAppearance(const SpotlightAppearance& appearance) {
    appearance_ = appearance;
    if (!(appearance_.scale > 0.0f)) {
        appearance_.scale = 1.0f;
    }
    hasLastCursor_ = false;
    markNeedsRepaint();
}

void FindMouseSurface::Animate(bool out, int durationMs, std::uint64_t generation, bool reset) {
    animation_->stop();
    if (reset) {
        spotScale_ = 4.0f;
        opacity_ = 0.0f;
    }
    tracking_ = !out;
    if (!out) {
        hasLastCursor_ = false;
    }
    const float fromScale = spotScale_;
    const float fromOpacity = opacity_;
    if (durationMs <= 0) {
        Tick(1.0f, fromScale, fromOpacity, out, generation);
        return;
    }
    if (!animationBound_) {
        bindAnimation(*animation_);
        animationBound_ = true;
    }
    animation_->durationMs = durationMs;
    animation_->setEasing(lumo::Easing(lumo::Curve::linear));
    std::weak_ptr<lumo::Widget> weak = weak_from_this();
    animation_->setOnValue([weak, fromScale, fromOpacity, out, generation](float t) {
        if (auto self = std::static_pointer_cast<FindMouseSurface>(weak.lock())) {
            self->Tick(t, fromScale, fromOpacity, out, generation);
        }
    });
    animation_->start();
}

void FindMouseSurface::Tick(float t, float fromScale, float fromOpacity, bool out, std::uint64_t generation) {
    replies_.guard.run("animation", [&] {
        const float e = SpotEasing().transform(std::clamp(t, 0.0f, 1.0f));
        const float toScale = out ? 8.0f : 1.0f;
        const float toOpacity = out ? 0.0f : 1.0f;
        spotScale_ = fromScale + (toScale - fromScale) * e;
        opacity_ = fromOpacity + (toOpacity - fromOpacity) * e;
        markNeedsRepaint();
        if (out && t >= 1.0f && replies_.hidden) {
            replies_.hidden(generation);
        }
    });
}

void FindMouseSurface::FollowPointer(int screenX, int screenY) {
    if (!tracking_) {
        return;
    }
    if (hasLastCursor_ && screenX == lastCursorX_ && screenY == lastCursorY_) {
        return;
    }
    appearance_.center = {(screenX - appearance_.originX) / appearance_.scale,
                          (screenY - appearance_.originY) / appearance_.scale};
    markNeedsRepaint();
    lastCursorX_ = screenX;
    lastCursorY_ = screenY;
    hasLastCursor_ = true;
}

void FindMouseSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

void FindMouseSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr || opacity_ <= 0.0f) {
        return;
    }
    const float o = opacity_;
    const SpotlightGeometry geo = SpotlightGeometry::At(spotScale_, appearance_.size);
    const float r = geo.discRadius;
    const float g = geo.glowWidth;
    const float R = geo.holeRadius;
    const lumo::Color scrim = appearance_.dark ? kDarkScrim : kLightScrim;
    const float a = appearance_.dark ? kDarkAlpha : kLightAlpha;
    const lumo::Color& color = appearance_.color;
    const float cx = appearance_.center.x;
    const float cy = appearance_.center.y;

    canvas->save();
    canvas->clipRect({0, 0, frame().width, frame().height});

    // The scrim in device pixels: four rectangles around the hole's box, and inside the box only an
    // even-odd path that reaches the circle. The root widget's device pixels are its logical ones
    // times the popup's scale.
    const float k = appearance_.scale;
    const float dcx = cx * k;
    const float dcy = cy * k;
    const float x1 = frame().width * k;
    const float y1 = frame().height * k;
    const float rx = R * k;
    const float ry = R * k;
    const HoleBox hole = ComputeHoleBox(dcx, dcy, rx, ry, x1, y1);
    canvas->save();
    canvas->scale(1.0f / k, 1.0f / k);
    lumo::Paint scrimPaint;
    scrimPaint.color = {scrim.r, scrim.g, scrim.b, a * o};
    if (!hole.Empty()) {
        const float top = static_cast<float>(hole.top);
        const float bottom = static_cast<float>(hole.bottom);
        const float left = static_cast<float>(hole.left);
        const float right = static_cast<float>(hole.right);
        canvas->drawRect({0, 0, x1, top}, scrimPaint);
        canvas->drawRect({0, bottom, x1, y1}, scrimPaint);
        canvas->drawRect({0, top, left, bottom}, scrimPaint);
        canvas->drawRect({right, top, x1, bottom}, scrimPaint);
        canvas->save();
        canvas->clipRect({left, top, right, bottom});
        lumo::Path rim;
        rim.addRect({left, top, right, bottom});
        rim.addOval({dcx - rx, dcy - ry, dcx + rx, dcy + ry});
        lumo::Paint rimPaint = scrimPaint;
        rimPaint.fillRule = static_cast<int>(lumo::FillRule::EvenOdd);
        canvas->drawPath(rim, rimPaint);
        canvas->restore();
    } else {
        canvas->drawRect({0, 0, x1, y1}, scrimPaint);
    }
    canvas->restore();

    // Glow: the ring between the disc and the hole's edge, tinted near the disc and fading into the scrim.
    lumo::Path glow;
    glow.addCircle(cx, cy, R);
    glow.addCircle(cx, cy, r);
    lumo::Paint glowPaint;
    glowPaint.fillRule = static_cast<int>(lumo::FillRule::EvenOdd);
    lumo::RadialGradient glowGradient;
    glowGradient.centerX = cx;
    glowGradient.centerY = cy;
    glowGradient.radius = R;
    glowGradient.colors = {Blend(scrim, a * 0.83f, color, 0.17f, o * (a * 0.83f + 0.17f)),
                           Blend(scrim, a * 0.945f, color, 0.055f, o * (a * 0.945f + 0.055f)),
                           {scrim.r, scrim.g, scrim.b, a * o}};
    glowGradient.stops = {r / R, (r + g / 2.0f) / R, 1.0f};
    glowPaint.setRadialGradient(glowGradient);
    canvas->drawPath(glow, glowPaint);

    // Disc, lit toward the upper left.
    lumo::Paint discPaint;
    lumo::RadialGradient discGradient;
    discGradient.centerX = cx - 0.28f * r;
    discGradient.centerY = cy - 0.32f * r;
    discGradient.radius = 0.98f * r;
    auto lit = [](float c) { return (0.29f * c + 0.42f) / 0.71f; };
    discGradient.colors = {{lit(color.r), lit(color.g), lit(color.b), 0.71f * o},
                           {color.r, color.g, color.b, 0.5f * o}};
    discGradient.stops = {0.0f, 1.0f};
    discPaint.setRadialGradient(discGradient);
    canvas->drawCircle(cx, cy, r, discPaint);

    lumo::Paint ringPaint;
    ringPaint.style = lumo::Paint::kStroke;
    ringPaint.strokeWidth = geo.ringWidth;
    ringPaint.color = {color.r, color.g, color.b, 0.2924f * o};
    canvas->drawCircle(cx, cy, r - geo.ringWidth / 2.0f, ringPaint);

    canvas->restore();
}

}  // namespace quorv
