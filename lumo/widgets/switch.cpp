#include "lumo/widgets/switch.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/window.h"
#include "lumo/widgets/toggle_widget.h"

namespace lumo {

namespace {

Size measureSwitch(Widget&, float, MeasureMode, float, MeasureMode) {
    return {kSwitchWidth, kSwitchHeight};
}

float endOf(bool on) {
    return on ? 1.0f : 0.0f;
}

}  // namespace

Switch::Switch(bool initial) : on(initial), position(endOf(initial)), thumb(endOf(initial), 150) {
    setDebugName("Switch");
    setFocusable(true);
    editSemanticsRecord().role = kSemanticSwitch;
    editSemanticsRecord().actions =
        static_cast<uint32_t>(SemanticAction::Focus) | static_cast<uint32_t>(SemanticAction::Toggle);
    layoutBox().setMeasureFunc(measureSwitch);
    thumb.setImmediately(position);
    thumb.controller.setEasing(Easing(Curve::easeOutCubic));
    thumb.setListener([this](const float& value) {
        position = value;
        repaintThumb();
    });
    bindAnimation(thumb.controller);
}

Switch::~Switch() {
    thumb.controller.stop();
}

std::shared_ptr<Switch> Switch::create(bool initial) {
    return std::make_shared<Switch>(initial);
}

void Switch::repaintThumb() {
    markNeedsRepaint();
}

Switch* Switch::setOnChanged(std::function<void(bool)> callback) {
    onChanged = std::move(callback);
    return this;
}

Switch* Switch::setThumbColor(const Color& color) {
    thumbColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

Switch* Switch::setActiveTrackColor(const Color& color) {
    activeTrackColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

Switch* Switch::setInactiveTrackColor(const Color& color) {
    inactiveTrackColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

Switch* Switch::setThumbDuration(int durationMs) {
    thumb.controller.durationMs = std::max(durationMs, 0);
    return this;
}

Switch* Switch::setBinding(Ref<bool> value) {
    binding = value ? std::make_shared<Ref<bool>>(std::move(value)) : nullptr;
    return this;
}

Switch* Switch::setValue(bool state) {
    if (state == on)
        return this;
    on = state;
    const float target = endOf(on);
    if (window()) {
        thumb.animateTo(target);
    } else {
        thumb.setImmediately(target);
        position = target;
    }
    repaintThumb();
    markSemanticsDirty();
    markNeedsLayout();
    return this;
}

void Switch::onUnmount() {
    thumb.setImmediately(endOf(on));
    position = endOf(on);
}

Size Switch::intrinsicSize(float, float) {
    return {kSwitchWidth, kSwitchHeight};
}

bool Switch::handleSemanticAction(SemanticAction action, const std::string& argument) {
    if (action != SemanticAction::Toggle || !isEnabled())
        return Widget::handleSemanticAction(action, argument);
    const bool next = !on;
    setValue(next);
    writeBoolBinding(binding, next);
    if (onChanged) {
        auto callback = onChanged;
        callback(next);
    }
    return true;
}

void Switch::onEvent(Event& e) {
    if (routeToggleInput(*this, e, false))
        Widget::onEvent(e);
}

Semantics Switch::semantics() const {
    Semantics s = Widget::semantics();
    s.value = on ? "on" : "off";
    return s;
}

ClipShape Switch::clipShape() const {
    return {{0, 0, frame().width, frame().height}, frame().height / 2.0f};
}

Size Switch::paintedSize() const {
    if (!(frame().width > 0.0f) || !(frame().height > 0.0f))
        return {kSwitchWidth, kSwitchHeight};
    return {frame().width, frame().height};
}

Switch::ThumbGeometry Switch::thumbGeometry() const {
    const Size box = paintedSize();
    const float w = box.width;
    const float h = box.height;
    const float r = h / 2.0f - 2.0f;
    return {r, r + 2.0f + (w - 4.0f - 2.0f * r) * position, r + 2.0f};
}

void Switch::onPaint(Canvas* canvas) {
    if (!canvas)
        return;
    const Size box = paintedSize();
    const float w = box.width;
    const float h = box.height;
    const Theme& t = theme();
    Paint track;
    track.color = lerpColor(inactiveTrackColor.resolve(t), activeTrackColor.resolve(t), position);
    canvas->drawRoundRect({0, 0, w, h}, h / 2.0f, h / 2.0f, track);

    const ThumbGeometry g = thumbGeometry();
    const Rect oval{g.centerX - g.radius, g.centerY - g.radius, g.centerX + g.radius, g.centerY + g.radius};
    Paint fill;
    fill.color = thumbColor.resolve(t);
    canvas->drawOval(oval, fill);
    Paint outline;
    outline.style = Paint::kStroke;
    outline.strokeWidth = 1.0f;
    outline.color = ColorSpec::fromRole(kRoleTrack).resolve(t);
    canvas->drawOval(oval, outline);
}

}  // namespace lumo
