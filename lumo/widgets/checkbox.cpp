#include "lumo/widgets/checkbox.h"

#include "lumo/core/canvas.h"
#include "lumo/platform/fonts.h"

namespace lumo {

namespace {

constexpr float kLabelGap = 8.0f;
constexpr float kLabelFontSize = 14.0f;
constexpr float kBoxRadius = 4.0f;

Font labelFont() {
    return Font("default", kLabelFontSize);
}

Size measureCheckbox(Widget& widget, float, MeasureMode, float, MeasureMode) {
    return widget.intrinsicSize(0.0f, 0.0f);
}

}  // namespace

Checkbox::Checkbox(bool initial) : WidgetOf(initial, "Checkbox", kSemanticCheckBox) {
    layoutBox().setMeasureFunc(measureCheckbox);
}

Checkbox::~Checkbox() = default;

std::shared_ptr<Checkbox> Checkbox::create(bool initial) {
    return std::make_shared<Checkbox>(initial);
}

Checkbox* Checkbox::setOnChanged(std::function<void(bool)> callback) {
    onChanged = std::move(callback);
    return this;
}

Checkbox* Checkbox::setActiveColor(const Color& color) {
    activeColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

Checkbox* Checkbox::setLabel(const std::string& text) {
    label = text;
    layoutBox().markDirty();
    markNeedsLayout();
    return this;
}

Size Checkbox::intrinsicSize(float, float) {
    if (label.empty())
        return {kCheckboxSize, kCheckboxSize};
    return {kCheckboxSize + kLabelGap + labelFont().measureText(label).width, kCheckboxSize};
}

Semantics Checkbox::semantics() const {
    Semantics s = Widget::semantics();
    if (s.label.empty())
        s.label = label;
    s.value = checked ? "checked" : "unchecked";
    return s;
}

ClipShape Checkbox::clipShape() const {
    return {{0, 0, kCheckboxSize, kCheckboxSize}, kBoxRadius};
}

void Checkbox::onPaint(Canvas* canvas) {
    if (!canvas)
        return;
    const Theme& t = theme();
    if (checked) {
        Paint fill;
        fill.color = activeColor.resolve(t);
        canvas->drawRoundRect({0, 0, kCheckboxSize, kCheckboxSize}, kBoxRadius, kBoxRadius, fill);
        Paint mark;
        mark.style = Paint::kStroke;
        mark.strokeWidth = 2.0f;
        mark.color = checkColor.resolve(t);
        canvas->drawLine(4, 10, 8, 14, mark);
        canvas->drawLine(8, 14, 16, 6, mark);
    } else {
        Paint outline;
        outline.style = Paint::kStroke;
        outline.strokeWidth = 2.0f;
        outline.color = ColorSpec::fromRole(kRoleBorder).resolve(t);
        canvas->drawRoundRect({1, 1, kCheckboxSize - 1, kCheckboxSize - 1}, kBoxRadius, kBoxRadius, outline);
    }
    if (!label.empty()) {
        Paint text;
        text.color = ColorSpec::fromRole(kRoleOnSurface).resolve(t);
        canvas->drawText(label, kCheckboxSize + kLabelGap, (frame().height - kLabelFontSize) / 2.0f, labelFont(), text);
    }
}

}  // namespace lumo
