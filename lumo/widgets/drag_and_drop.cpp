#include "lumo/widgets/drag_and_drop.h"

#include <algorithm>
#include <utility>

#include "lumo/core/event.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/frame_clock.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/reveal.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/overlay.h"

namespace lumo {

// ---- DragTarget ----

DragTarget::DragTarget(std::shared_ptr<Widget> content) {
    setDebugName("DragTarget");
    if (content)
        setChild(std::move(content));
}

DragTarget::~DragTarget() = default;

std::shared_ptr<DragTarget> DragTarget::create(std::shared_ptr<Widget> content) {
    auto target = std::make_shared<DragTarget>();
    target->setChild(std::move(content));
    return target;
}

DragTarget* DragTarget::setWillAccept(std::function<bool(const std::any&)> callback) {
    willAccept = std::move(callback);
    return this;
}

DragTarget* DragTarget::setOnAccept(std::function<void(const DragDetails&)> callback) {
    onAccept = std::move(callback);
    return this;
}

DragTarget* DragTarget::setOnMove(std::function<void(const DragDetails&)> callback) {
    onMove = std::move(callback);
    return this;
}

DragTarget* DragTarget::setOnLeave(std::function<void()> callback) {
    onLeave = std::move(callback);
    return this;
}

bool DragTarget::accepts(const std::any& value) const {
    return isEnabled() && (!willAccept || willAccept(value));
}

namespace {

// The drag left a target: its hover ends and it is told so.
void leaveTarget(DragTarget* target) {
    if (!target || !target->hovering)
        return;
    target->hovering = false;
    target->markNeedsRepaint();
    if (target->onLeave)
        target->onLeave();
}

// From the widget under the point up to the root: the first target that takes the value.
std::shared_ptr<DragTarget> targetAt(Window& window, float x, float y, const std::any& value) {
    Widget* hit = window.hitTestRoot(x, y);
    for (std::shared_ptr<Widget> w = hit ? hit->shared_from_this() : nullptr; w; w = w->parent()) {
        auto target = std::dynamic_pointer_cast<DragTarget>(w);
        if (target && target->accepts(value))
            return target;
    }
    return nullptr;
}

}  // namespace

float autoScrollFactor(float position, float extent) {
    const float d = std::min(extent / 3.0f, Draggable::kAutoScrollZone);
    if (!(d > 0.0f))
        return 0.0f;
    if (position < d)
        return -(d - position) / d;
    if (position > extent - d)
        return (position - (extent - d)) / d;
    return 0.0f;
}

// ---- Draggable ----

Draggable::Draggable() {
    setDebugName("Draggable");
    setFocusable(true);
    bumpRevision();
    onPan([this](float, float) { dragMoved(); });
    onPanEnd = [this](bool cancelled) { endDrag(cancelled); };
    autoScroll.repeat = true;
    autoScroll.setOnValue([this](float) { autoScrollStep(); });
    bindAnimation(autoScroll);
}

Draggable::~Draggable() {
    autoScroll.stop();
}

std::shared_ptr<Draggable> Draggable::create(std::any value, std::shared_ptr<Widget> content) {
    auto draggable = std::make_shared<Draggable>();
    draggable->data = std::move(value);
    draggable->setChild(std::move(content));
    return draggable;
}

Draggable* Draggable::setFeedback(std::shared_ptr<Widget> widget, float w, float h) {
    feedback = std::move(widget);
    feedbackWidth = w;
    feedbackHeight = h;
    return this;
}

Draggable* Draggable::setOnDragStart(std::function<void()> callback) {
    onDragStart = std::move(callback);
    return this;
}

Draggable* Draggable::setOnDragEnd(std::function<void(bool)> callback) {
    onDragEnd = std::move(callback);
    return this;
}

void Draggable::dragMoved() {
    if (!dragging && window())
        startDrag();
    if (dragging)
        updateDrag();
}

void Draggable::startDrag() {
    dragging = true;
    dragData = data;
    FocusManager& fm = window()->focusManager;
    Widget* focused = fm.focusedWidget();
    focusBeforeDrag = focused ? focused->weak_from_this() : std::weak_ptr<Widget>();
    if (fm.focusVisible) {
        fm.focusVisible = 0;
        Widget::markNeedsRepaintUpward(focused);
    }
    requestFocus();
    if (onDragStart)
        onDragStart();
    if (!dragging || !window())
        return;  // the callback ended the drag or took the widget out
    if (Overlay* overlay = findAncestorOverlay(this)) {
        auto box = Container::create(feedback);
        box->setPositionAbsolute();
        if (feedbackWidth > 0.0f && feedbackHeight > 0.0f) {
            box->setSize(feedbackWidth, feedbackHeight);
        } else if (!feedback) {
            box->setSize(std::max(frame().width, kMinFeedbackWidth), std::max(frame().height, kMinFeedbackHeight));
        }
        box->setEnabled(false);
        box->setSemanticsHidden(true);
        box->setOpacity(kFeedbackOpacity);
        if (!feedback) {
            box->setBackgroundRole(kRolePrimary);
            box->setCornerRadius(4.0f);
        }
        feedbackBox = box;
        overlayEntry = std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(box));
        overlay->insert(overlayEntry);
    }
    lastTick = frameClockNow();
    autoScroll.start();
}

void Draggable::updateDrag() {
    if (!window() || !dragging)
        return;
    if (overlayEntry && overlayEntry->owner && feedbackBox) {
        Overlay* overlay = overlayEntry->owner;
        const Point p = overlay->globalToLocal({pointerX, pointerY});
        float w = feedbackWidth, h = feedbackHeight;
        if (!(w > 0.0f))
            w = std::max(feedbackBox->frame().width, kMinFeedbackWidth);
        if (!(h > 0.0f))
            h = std::max(feedbackBox->frame().height, kMinFeedbackHeight);
        const float left = std::clamp(p.x + kFeedbackOffset, kFeedbackMargin,
                                      std::max(overlay->frame().width - w - kFeedbackMargin, kFeedbackMargin));
        const float top = std::clamp(p.y + kFeedbackOffset, kFeedbackMargin,
                                     std::max(overlay->frame().height - h - kFeedbackMargin, kFeedbackMargin));
        feedbackBox->setLeft(left);
        feedbackBox->setTop(top);
    }
    const std::shared_ptr<DragTarget> target = targetAt(*window(), pointerX, pointerY, dragData);
    const std::shared_ptr<DragTarget> previous = currentTarget.lock();
    if (target != previous) {
        currentTarget = target;
        leaveTarget(previous.get());
    }
    if (target && window() && window()->insideRoot(target.get())) {
        target->hovering = true;
        target->markNeedsRepaint();
        if (target->onMove)
            target->onMove(detailsFor(target.get()));
    }
}

DragDetails Draggable::detailsFor(DragTarget* target) const {
    DragDetails details;
    details.data = dragData;
    details.x = pointerX;
    details.y = pointerY;
    if (target) {
        const Point local = target->globalToLocal({pointerX, pointerY});
        details.localX = local.x;
        details.localY = local.y;
    }
    return details;
}

void Draggable::autoScrollStep() {
    if (!window() || !dragging)
        return;
    const int64_t now = frameClockNow();
    const float dt = std::clamp(static_cast<float>(static_cast<double>(now - lastTick) / 1e9), 0.0f, 0.1f);
    lastTick = now;
    Widget* hit = window()->hitTestRoot(pointerX, pointerY);
    for (std::shared_ptr<Widget> w = hit ? hit->shared_from_this() : nullptr; w; w = w->parent()) {
        auto* view = dynamic_cast<ScrollContainer*>(w.get());
        if (!view)
            continue;
        const Point local = w->globalToLocal({pointerX, pointerY});
        const float extent = view->viewportExtent();
        if (!(std::min(extent / 3.0f, kAutoScrollZone) > 0.0f))
            break;
        const float f = autoScrollFactor(view->scrollsHorizontally() ? local.x : local.y, extent);
        const float offset = view->currentScrollOffset();
        const float target =
            std::clamp(offset + f * kAutoScrollSpeed * dt, 0.0f, std::max(view->maximumScrollOffset(), 0.0f));
        if (target != offset) {
            if (auto* list = dynamic_cast<ListView*>(w.get()))
                list->setScrollOffset(target);
            else
                view->jumpToScrollOffset(target);
            break;
        }
    }
    updateDrag();
}

void Draggable::endDrag(bool cancelled) {
    if (!dragging)
        return;
    const std::shared_ptr<Widget> keep = weak_from_this().lock();
    if (!cancelled)
        updateDrag();
    dragging = false;
    autoScroll.stop();
    const std::shared_ptr<DragTarget> target = currentTarget.lock();
    currentTarget.reset();
    const bool accepted =
        !cancelled && window() && target && window()->insideRoot(target.get()) && target->accepts(dragData);
    const DragDetails details = detailsFor(target.get());
    dragData.reset();
    if (overlayEntry) {
        overlayEntry->remove();
        overlayEntry.reset();
    }
    if (feedbackBox) {
        feedbackBox->setChild(nullptr);
        feedbackBox.reset();
    }
    if (const auto before = focusBeforeDrag.lock();
        before && window() && window()->insideRoot(before.get()) && before->interaction().focusable)
        window()->focusManager.requestFocus(before.get());
    focusBeforeDrag.reset();
    leaveTarget(target.get());
    if (accepted && target->onAccept)
        target->onAccept(details);
    if (onDragEnd)
        onDragEnd(accepted);
}

void Draggable::onUnmount() {
    endDrag(true);
    GestureDetector::onUnmount();
}

void Draggable::onEvent(Event& e) {
    if (e.type == kEventMouseDown || e.type == kEventMouseUp || e.type == kEventMouseMove) {
        const auto& m = static_cast<const MouseEvent&>(e);
        pointerX = m.x;
        pointerY = m.y;
    }
    if (dragging && e.type == kEventKeyDown && static_cast<const KeyEvent&>(e).keyCode == kKeyEscape) {
        const std::shared_ptr<Widget> keep = weak_from_this().lock();
        endDrag(true);
        stopLongPressTimer();
        resetGesture();
        if (window() && window()->focusManager.pointerCapture() == this)
            window()->focusManager.releasePointerCapture();
        consumeEvent(e);
        return;
    }
    GestureDetector::onEvent(e);
}

}  // namespace lumo
