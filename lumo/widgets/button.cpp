#include "lumo/widgets/button.h"

#include <algorithm>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/window.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

namespace {

constexpr float kDefaultPaddingX = 16.0f;
constexpr float kDefaultPaddingY = 8.0f;
constexpr float kDefaultRadius = 6.0f;
constexpr float kLabelInset = 8.0f;  // the label keeps 4 pixels clear of each side
constexpr float kHoverBlend = 0.1f;
constexpr int kSetFontWeight = 500;

// The point padding of an edge, set on the edge itself, on its axis or on all edges; else the fallback.
float paddingOr(const LayoutBox& box, LayoutEdge edge, float fallback) {
    const LayoutEdge axis =
        edge == LayoutEdge::Left || edge == LayoutEdge::Right ? LayoutEdge::Horizontal : LayoutEdge::Vertical;
    for (const LayoutEdge e : {edge, axis, LayoutEdge::All}) {
        const LayoutLength v = box.padding(e);
        if (v.unit != LayoutUnit::Undefined)
            return v.unit == LayoutUnit::Point ? v.value : fallback;
    }
    return fallback;
}

Size measureButton(Widget& widget, float, MeasureMode, float, MeasureMode) {
    return widget.intrinsicSize(0.0f, 0.0f);
}

}  // namespace

bool isActivationKey(const Event& e) {
    if (e.type != kEventKeyDown)
        return false;
    const auto& key = static_cast<const KeyEvent&>(e);
    return (key.keyCode == kKeyEnter || key.keyCode == kKeySpace) &&
           (key.modifiers & (kModShift | kModCtrl | kModAlt)) == 0;
}

Button::Button(std::string text) : label(std::move(text)) {
    setDebugName("Button");
    setFocusable(true);
    editSemanticsRecord().role = kSemanticButton;
    editSemanticsRecord().actions =
        static_cast<uint32_t>(SemanticAction::Focus) | static_cast<uint32_t>(SemanticAction::Invoke);
    layoutBox().setMeasureFunc(measureButton);
    setOnHover([this](bool) { markNeedsLayout(); });
    hover.controller.setEasing(Easing(Curve::easeOutCubic));
    hover.setListener([this](const float&) { repaintHover(); });
    bindAnimation(hover.controller);
}

Button::Button(std::string text, std::function<void()> onPressed) : Button(std::move(text)) {
    setOnTap(std::move(onPressed));
}

Button::~Button() {
    hover.controller.stop();
}

void Button::repaintHover() {
    markNeedsRepaint();
}

void Button::relayoutLabel() {
    layoutBox().markDirty();
    markNeedsLayout();
}

Button* Button::setColors(const ColorSpec& bg, const ColorSpec& fg) {
    background = bg;
    foreground = fg;
    markNeedsLayout();
    return this;
}

Button* Button::setOutlinedVariant() {
    variant = kButtonOutlined;
    background = ColorSpec::fromColor(Color{0, 0, 0, 0});
    foreground = ColorSpec::fromRole(kRolePrimary);
    return this;
}

Button* Button::setTextVariant() {
    variant = kButtonText;
    background = ColorSpec::fromColor(Color{0, 0, 0, 0});
    foreground = ColorSpec::fromRole(kRolePrimary);
    return this;
}

Button* Button::setFont(const std::string& family, float size, int weight) {
    fontFamily = family;
    fontSize = size;
    fontWeight = weight;
    relayoutLabel();
    return this;
}

Button* Button::setFont(const std::string& family, float size) {
    return setFont(family, std::max(size, 1.0f), kSetFontWeight);
}

Button* Button::setHoverColor(const Color& color) {
    hoverColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

Button* Button::setBorderColor(const Color& color) {
    borderColor = ColorSpec::fromColor(color);
    markNeedsLayout();
    return this;
}

void Button::onUnmount() {
    hover.setImmediately(0.0f);
    setHovered(false);
    repaintHover();
}

Widget* Button::setText(const std::string& text) {
    if (&text != &label)
        label = text;
    relayoutLabel();
    return this;
}

Font Button::labelFont() const {
    Font font(fontFamily, fontSize);  // the size rule replaces a size that is not finite or not above 0
    font.weight = fontWeight;
    return font;
}

Size Button::intrinsicSize(float, float) {
    const TextLayout layout = layoutText(label, labelFont(), TextLayoutParams{});
    const LayoutBox& box = layoutBox();
    const float w = layout.width + paddingOr(box, LayoutEdge::Left, kDefaultPaddingX) +
                    paddingOr(box, LayoutEdge::Right, kDefaultPaddingX);
    const float h = layout.height + paddingOr(box, LayoutEdge::Top, kDefaultPaddingY) +
                    paddingOr(box, LayoutEdge::Bottom, kDefaultPaddingY);
    return {w, h};
}

void Button::animateHover(float target) {
    if (window()) {
        hover.animateTo(target);
    } else {
        hover.setImmediately(target);
    }
}

void Button::onEvent(Event& e) {
    if (isEnabled() && window() && hasFocus() && isActivationKey(e)) {
        e.handled = true;
        e.stopPropagation = true;
        handleSemanticAction(SemanticAction::Invoke, std::string());
        return;
    }
    const bool wasHovered = isHovered();
    Widget::onEvent(e);
    if (isHovered() != wasHovered)
        animateHover(isHovered() ? 1.0f : 0.0f);
}

Semantics Button::semantics() const {
    Semantics s = Widget::semantics();
    if (s.label.empty())
        s.label = label;
    return s;
}

Color Button::currentFill() const {
    const Theme& t = theme();
    const Color b = background.resolve(t);
    if (!isEnabled())
        return {b.r, b.g, b.b, b.a * 0.5f};
    Color target;
    if (hoverColor) {
        target = hoverColor->resolve(t);
    } else if (b.a > 0.5f) {
        target = lerpColor(b, foreground.resolve(t), kHoverBlend);
    } else {
        target = ColorSpec::fromRole(kRoleHoverFill).resolve(t);
    }
    return lerpColor(b, target, hover.current);
}

ClipShape Button::clipShape() const {
    const Rect r{0.5f, 0.5f, std::max(frame().width - 1.0f, 0.0f) + 0.5f, std::max(frame().height - 1.0f, 0.0f) + 0.5f};
    const float radius = effectiveRadius();
    return {r, radius > 0.0f ? radius : kDefaultRadius};
}

void Button::onPaint(Canvas* canvas) {
    if (!canvas)
        return;
    paintDecoration(canvas);
    const Theme& t = theme();
    const ClipShape shape = clipShape();

    if (variant != kButtonText || (hover.current > 0.0f && isEnabled())) {
        Paint fill;
        fill.color = currentFill();
        canvas->drawRoundRect(shape.rect, shape.radius, shape.radius, fill);
    }
    if (variant == kButtonOutlined) {
        Paint stroke;
        stroke.style = Paint::kStroke;
        stroke.strokeWidth = 1.0f;
        stroke.color = borderColor ? borderColor->resolve(t) : ColorSpec::fromRole(kRoleBorder).resolve(t);
        stroke.color.a *= isEnabled() ? 1.0f : 0.5f;
        canvas->drawRoundRect(shape.rect, shape.radius, shape.radius, stroke);
    }

    if (!(frame().width > 0.0f && frame().height > 0.0f))
        return;
    const Font font = labelFont();
    TextLayoutParams params;
    params.maxWidth = std::max(frame().width - kLabelInset, 1.0f);
    params.maxLines = 1;
    params.overflow = 1;
    const TextLayout layout = layoutText(label, font, params);
    Paint text;
    text.color = foreground.resolve(t);
    if (!isEnabled())
        text.color.a = 0.5f;
    canvas->drawTextLayout(layout, (frame().width - layout.width) / 2.0f, (frame().height - layout.height) / 2.0f, font,
                           text);
}

}  // namespace lumo
