#include "lumo/widgets/interaction_container.h"

#include <utility>

#include "lumo/core/canvas.h"
#include "lumo/core/easing.h"
#include "lumo/core/event.h"
#include "lumo/core/paint.h"

namespace lumo {
namespace {

Color mix(const Color& a, const Color& b, float v) {
    return {a.r + (b.r - a.r) * v, a.g + (b.g - a.g) * v, a.b + (b.b - a.b) * v, a.a + (b.a - a.a) * v};
}

}  // namespace

InteractionContainer::InteractionContainer() : highlight_(1.0f, 140) {
    setDebugName("InteractionContainer");
    highlight_.controller.setEasing(Easing::cubicBezier(0.22f, 1.0f, 0.36f, 1.0f));
    highlight_.setListener([this](const float& v) {
        const Point offset = offsetAt(v);
        setTranslation(offset.x, offset.y);
        markNeedsRepaint();
    });
}

InteractionContainer::~InteractionContainer() = default;

void InteractionContainer::setHighlightEasing(Easing easing) {
    highlight_.controller.setEasing(std::move(easing));
}

Point InteractionContainer::offsetAt(float v) const {
    return {startOffset.x + (targetOffset.x - startOffset.x) * v, startOffset.y + (targetOffset.y - startOffset.y) * v};
}

Color InteractionContainer::highlightColor() const {
    if (!isEnabled()) {
        return {0, 0, 0, 0};
    }
    return mix(startColor, targetColor, highlight_.current);
}

void InteractionContainer::updateHighlightTarget() {
    Color color;
    Point offset{0, 0};
    if (!isEnabled()) {
        color = {0, 0, 0, 0};
    } else if (isPressed()) {
        color = pressedColor;
        offset = pressedOffset;
    } else if (isHovered() || isFocused()) {
        color = hoverColor;
        offset = hoverOffset;
    } else {
        color = {hoverColor.r, hoverColor.g, hoverColor.b, 0.0f};
    }
    if (color == targetColor && offset.x == targetOffset.x && offset.y == targetOffset.y) {
        return;
    }
    const float v = highlight_.current;
    startOffset = offsetAt(v);
    startColor = mix(startColor, targetColor, v);
    targetColor = color;
    targetOffset = offset;
    const int duration = isPressed() ? pressDurationMs : hoverDurationMs;
    if (!isMounted() || duration <= 0) {
        highlight_.setImmediately(1.0f);
        setTranslation(targetOffset.x, targetOffset.y);
    } else {
        if (!animationBound_) {
            bindAnimation(highlight_.controller);
            animationBound_ = true;
        }
        highlight_.controller.stop();
        highlight_.controller.durationMs = duration;
        highlight_.current = 0.0f;
        highlight_.animateTo(1.0f);
    }
    markNeedsRepaint();
}

void InteractionContainer::onEvent(Event& e) {
    Container::onEvent(e);
    updateHighlightTarget();
}

void InteractionContainer::onPaint(Canvas* canvas) {
    const Color color = highlightColor();
    if (canvas == nullptr || color.a <= 0.0f) {
        return;
    }
    const ClipShape shape = clipShape();
    Paint paint;
    paint.color = color;
    canvas->drawRoundRect(shape.rect, shape.radius, shape.radius, paint);
}

void InteractionContainer::onUnmount() {
    highlight_.setImmediately(1.0f);
    startColor = targetColor = {0, 0, 0, 0};
    startOffset = targetOffset = {0, 0};
    setTranslation(0, 0);
    Container::onUnmount();
}

}  // namespace lumo
