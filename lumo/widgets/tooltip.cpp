#include "lumo/widgets/tooltip.h"

#include <algorithm>

#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"

namespace lumo {

namespace {

constexpr float kTextSize = 12.0f;
constexpr float kLineHeight = 4.0f / 3.0f;
constexpr float kPaddingX = 12.0f;
constexpr float kPaddingY = 6.0f;
constexpr float kRadius = 6.0f;
constexpr float kArrowSize = 8.0f;
constexpr float kTooltipGap = 8.0f;
constexpr float kArrowEndMargin = 8.0f;

}  // namespace

Tooltip::Tooltip(std::string tip, std::shared_ptr<Widget> c) : text(std::move(tip)) {
    setDebugName("Tooltip");
    animationOptions = AnimationOptions{150, Easing(Curve::easeOutCubic)};
    setChild(std::move(c));
}

Tooltip::~Tooltip() {
    hide();
}

std::shared_ptr<Tooltip> Tooltip::create(std::string tip, std::shared_ptr<Widget> c) {
    auto tooltip = std::make_shared<Tooltip>(std::move(tip), c);
    if (c) {
        // The child may outlive the tooltip or move elsewhere: the tooltip is held weakly and only acts while
        // the child is still its own.
        std::weak_ptr<Tooltip> weak = tooltip;
        const Widget* wrapped = c.get();
        c->setOnHover([previous = c->interaction().onHover, weak, wrapped](bool inside) {
            if (previous)
                previous(inside);
            auto self = weak.lock();
            if (!self || self->child().get() != wrapped)
                return;
            self->pointerOver = inside;
            if (inside) {
                self->show();
            } else {
                self->scheduleHide();
            }
        });
    }
    return tooltip;
}

std::shared_ptr<Tooltip> Tooltip::forCutLabel(const std::shared_ptr<Text>& label, std::shared_ptr<Widget> child) {
    auto tooltip = create(label ? label->text() : std::string(), std::move(child));
    tooltip->cutLabel = label;
    tooltip->forLabel = true;
    return tooltip;
}

void Tooltip::show() {
    if (entry)
        return;
    // A tooltip made for a label: nothing while the whole label shows (or once it is gone).
    if (forLabel) {
        const auto label = cutLabel.lock();
        if (!label || !label->isCut())
            return;
        text = label->text();
    }
    Overlay* overlay = findOverlay(this);
    if (!overlay)
        return;
    auto label = Text::create(text, kTextSize, ColorSpec::fromRole(kRoleCard));
    label->setFontFamily("Segoe UI");
    label->setLineHeight(kLineHeight);
    const Size textSize = label->intrinsicSize(kMaxTextWidth, 1000.0f);
    const float bw = textSize.width + 2 * kPaddingX;
    const float bh = textSize.height + 2 * kPaddingY;

    // Where the wrapped widget sits inside the Overlay, whatever lies between the Overlay and the window.
    const Point origin = overlay->globalToLocal(localToGlobal({0, 0}));
    const float x = origin.x;
    const float y = origin.y;
    const float bx = limitUpperFirst((frame().width - bw) * 0.5f + x, kEdgeMargin,
                                     std::max(kEdgeMargin, overlay->frame().width - bw - kEdgeMargin));
    const bool below = bh + 10.0f > y;
    float by = below ? y + frame().height + kTooltipGap : y - bh - kTooltipGap;
    by = std::min(by, std::max(kEdgeMargin, overlay->frame().height - bh - kEdgeMargin));
    const float arrowLeft =
        limitUpperFirst(frame().width * 0.5f + x - bx - kArrowSize / 2, kArrowEndMargin, bw - 2 * kArrowEndMargin);
    const float arrowTop = below ? -3.0f : bh - 5.0f;

    auto arrow = Container::create();
    arrow->setSize(kArrowSize, kArrowSize);
    arrow->setRotation(45.0f);
    arrow->setBackgroundRole(kRoleTextStrong);
    arrow->setPositionAbsolute()->setLeft(arrowLeft)->setTop(arrowTop);
    auto bubble = Container::create(label);
    bubble->setPaddingSymmetric(kPaddingX, kPaddingY);
    bubble->setBackgroundRole(kRoleTextStrong);
    bubble->setCornerRadius(kRadius);
    bubble->setSize(bw, bh);
    auto stack = Stack::create({arrow, bubble});
    stack->setSize(bw, bh);
    stack->setPositionAbsolute()->setLeft(bx)->setTop(by);
    stack->setEnabled(false);

    entry = std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(stack));
    entry->setTransition(stack, below ? kTransitionScaleFromAbove : kTransitionScaleFromBelow, nullptr,
                         animationOptions.durationMs, animationOptions.easing);
    overlay->insert(entry);
}

void Tooltip::scheduleHide() {
    std::weak_ptr<Widget> weak = weak_from_this();
    if (weak.expired())
        throw std::bad_weak_ptr();
    animateDelayed(kHideDelayMs, [weak] {
        auto self = std::static_pointer_cast<Tooltip>(weak.lock());
        if (self && !self->pointerOver)
            self->hide();
    });
}

void Tooltip::hide() {
    if (!entry)
        return;
    std::shared_ptr<OverlayEntry> shown = std::move(entry);
    entry.reset();
    shown->dismiss();
}

void Tooltip::onEvent(Event& e) {
    if (e.type == kEventMouseMove || e.type == kEventMouseEnter) {
        pointerOver = true;
        show();
    } else if (e.type == kEventMouseLeave) {
        pointerOver = false;
        scheduleHide();
    }
    Widget::onEvent(e);
}

void Tooltip::didUpdateWidget(Widget* old) {
    Widget::didUpdateWidget(old);
    auto* previous = dynamic_cast<Tooltip*>(old);
    if (!previous)
        return;
    text = previous->text;
    pointerOver = previous->pointerOver;
    entry = std::move(previous->entry);
    previous->entry.reset();
}

}  // namespace lumo
