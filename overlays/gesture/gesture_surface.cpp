#include "overlays/gesture/gesture_surface.h"

#include <algorithm>
#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/easing.h"
#include "lumo/core/paint.h"
#include "lumo/core/window.h"
#include "lumo/platform/fonts.h"
#include "overlays/gesture/gesture_trail.h"

namespace quorv {
namespace {

lumo::Font CardFont(bool strong, float textScale) {
    lumo::Font font("Segoe UI", 18.0f * textScale);
    font.weight = strong ? 700 : 600;
    return font;
}

const lumo::Easing& LabelEasing() {
    static const lumo::Easing easing = lumo::Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f);
    return easing;
}

bool CardShown(const GestureOverlaySnapshot& s) {
    return s.showResult && !s.text.empty();
}

}  // namespace

GestureSurface::GestureSurface(FeatureGuard guard, lumo::Point origin, float scale)
    : guard_(std::move(guard)),
      origin_(origin),
      scale_(scale > 0 ? scale : 1.0f),
      animation_(std::make_shared<lumo::AnimationController>(kLabelDurationMs)) {
    setDebugName("GestureSurface");
}

GestureSurface::~GestureSurface() {
    animation_->stop();
}

void GestureSurface::SetOriginAndScale(lumo::Point origin, float scale) {
    origin_ = origin;
    scale_ = scale > 0 ? scale : 1.0f;
}

void GestureSurface::SetViewOffset(lumo::Point offset) {
    if (viewOffset_ == offset)
        return;
    viewOffset_ = offset;
    markNeedsRepaint();
}

void GestureSurface::Update(GestureOverlaySnapshot snapshot, bool animate) {
    const bool newShown = CardShown(snapshot);
    const bool oldShown = CardShown(state_);
    const bool changed = snapshot.text != state_.text || newShown != oldShown;
    const bool same = snapshot == state_;
    const float opacityBefore = cardOpacity_;
    const float alphaBefore = textAlpha_;
    state_ = std::move(snapshot);
    if (!animate || !newShown) {
        animation_->stop();
        cardOpacity_ = newShown ? 1.0f : 0.0f;
        textAlpha_ = 1.0f;
    } else if (changed) {
        animation_->stop();
        if (!oldShown) {
            cardOpacity_ = 0.7f;
            textAlpha_ = 1.0f;
        }
        const float from0 = cardOpacity_;
        const float from1 = textAlpha_;
        if (!animationBound_) {
            bindAnimation(*animation_);
            animationBound_ = true;
        }
        animation_->setEasing(lumo::Easing(lumo::Curve::linear));
        animation_->setOnValue([this, from0, from1, oldShown](float t) { OnLabelValue(t, from0, from1, oldShown); });
        animation_->start();
    }
    if (!same || cardOpacity_ != opacityBefore || textAlpha_ != alphaBefore)
        markNeedsRepaint();
}

void GestureSurface::LabelTick(float t, float from0, float from1, bool wasShown) {
    const lumo::Easing& e = LabelEasing();
    cardOpacity_ = from0 + (1.0f - from0) * e.transform(t);
    if (!wasShown) {
        textAlpha_ = 1.0f;
    } else {
        const float ms = kLabelDurationMs * t;
        textAlpha_ = ms < 25.0f ? from1 + (0.85f - from1) * e.transform(ms / 25.0f)
                                : 0.85f + 0.15f * e.transform(std::min((ms - 25.0f) / 55.0f, 1.0f));
    }
    markNeedsRepaint();
}

void GestureSurface::OnLabelValue(float t, float from0, float from1, bool wasShown) {
    if (!guard_.run("animation", [&] { LabelTick(t, from0, from1, wasShown); })) {
        animation_->stop();
    }
}

void GestureSurface::AppendPoints(const std::vector<lumo::Point>& points) {
    const std::size_t keep = std::min(trail_.size(), submitted_);
    const lumo::Rect before = TrailTail(keep);
    trail_.resize(keep);
    trail_.insert(trail_.end(), points.begin(), points.end());
    submitted_ = trail_.size();
    RepaintTrail(before, keep);
}

void GestureSurface::FollowPointer(int screenX, int screenY) {
    if (!state_.showTrail || trail_.empty()) {
        return;
    }
    const lumo::Point p{(screenX - origin_.x) / scale_, (screenY - origin_.y) / scale_};
    if (trail_.back() == p) {
        return;
    }
    const std::size_t keep = std::min(trail_.size(), submitted_);
    const lumo::Rect before = TrailTail(keep);
    trail_.resize(keep);
    if (trail_.empty() || !(trail_.back() == p)) {
        trail_.push_back(p);
    }
    RepaintTrail(before, keep);
}

lumo::Rect GestureSurface::TrailTail(std::size_t changed) const {
    return GestureTrailTailBounds(trail_, GestureTrailRedrawFrom(changed), state_.width);
}

void GestureSurface::RepaintTrail(const lumo::Rect& before, std::size_t changed) {
    if (!state_.showTrail) {
        return;
    }
    const lumo::Rect after = TrailTail(changed);
    const lumo::Rect damage = before.isEmpty() ? after : after.isEmpty() ? before : before.united(after);
    if (damage.isEmpty()) {
        return;
    }
    if (window() == nullptr) {
        markNeedsRepaint();
        return;
    }
    // The drawing is shifted by the view offset; an empty rectangle would ask for the whole popup.
    window()->requestRepaint(damage.translated(-viewOffset_.x, -viewOffset_.y));
}

void GestureSurface::onUnmount() {
    animation_->stop();
    Container::onUnmount();
}

float GestureSurface::MeasureCardText(const std::string& text, bool strong, float textScale) {
    return text.empty() ? 0.0f : CardFont(strong, textScale).measureText(text).width;
}

void GestureSurface::onPaint(lumo::Canvas* canvas) {
    if (canvas == nullptr) {
        return;
    }
    const bool shifted = viewOffset_.x != 0.0f || viewOffset_.y != 0.0f;
    if (shifted) {
        canvas->save();
        canvas->translate(-viewOffset_.x, -viewOffset_.y);
    }
    PaintContent(canvas);
    if (shifted) {
        canvas->restore();
    }
}

void GestureSurface::PaintContent(lumo::Canvas* canvas) {
    if (state_.showTrail) {
        DrawGestureTrail(*canvas, trail_, state_.trailColor, state_.width, true, true);
    }
    if (!state_.showResult || state_.text.empty() || cardOpacity_ <= 0.0f) {
        return;
    }
    const lumo::Point c = state_.cardCenter;
    const float left = c.x - state_.cardWidth / 2.0f;
    const float top = c.y - kCardHeight / 2.0f;
    const lumo::Rect rect{left, top, left + state_.cardWidth, top + kCardHeight};
    const bool layered = cardOpacity_ < 1.0f;
    if (layered) {
        canvas->saveLayerAlpha(nullptr, cardOpacity_);
    }
    lumo::Shadow shadow;
    shadow.dy = 4;
    shadow.blur = 8;
    shadow.color = {0, 0, 0, state_.dark ? 0.25f : 0.13f};
    canvas->drawOuterShadow(rect, 24, shadow);
    lumo::Paint fill;
    fill.color = state_.cardBackground;
    canvas->drawRoundRect(rect, 24, 24, fill);
    lumo::Paint border;
    border.style = lumo::Paint::kStroke;
    border.strokeWidth = 1;
    border.color = {state_.trailColor.r, state_.trailColor.g, state_.trailColor.b, 0.35f};
    canvas->drawRoundRect(rect, 24, 24, border);
    const bool icon = state_.iconPoints.size() >= 2;
    if (icon) {
        float minX = state_.iconPoints[0].x, maxX = minX, minY = state_.iconPoints[0].y, maxY = minY;
        for (const lumo::Point& q : state_.iconPoints) {
            minX = std::min(minX, q.x);
            maxX = std::max(maxX, q.x);
            minY = std::min(minY, q.y);
            maxY = std::max(maxY, q.y);
        }
        const float w = maxX - minX;
        const float h = maxY - minY;
        const float k = std::min(44.0f / std::max(h, 1.0f), 78.0f / std::max(w, 1.0f));
        const float midX = (minX + maxX) / 2.0f;
        const float midY = (minY + maxY) / 2.0f;
        std::vector<lumo::Point> scaled;
        scaled.reserve(state_.iconPoints.size());
        for (const lumo::Point& q : state_.iconPoints) {
            scaled.push_back({(q.x - midX) * k + c.x, (q.y - midY) * k + c.y - 20.0f});
        }
        DrawGestureTrail(*canvas, scaled, state_.trailColor, 4.0f, false, false);
    }
    const lumo::Font font = CardFont(state_.strong, state_.textScale);
    lumo::Paint text;
    text.color = state_.textColor;
    text.color.a = state_.textColor.a * textAlpha_;
    canvas->drawParagraph(state_.text, left + 16.0f, icon ? c.y + 22.0f : c.y - 14.0f, font, text,
                          std::max(state_.cardWidth - 32.0f, 1.0f), 36.0f, 1, 1, 1, 1.2f);
    if (layered) {
        canvas->restore();
    }
}

}  // namespace quorv
