#include "lumo/core/scroll_view.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"

namespace lumo {

ThumbGeometry thumbGeometry(float viewport, float content, float offset, float maxOffset, float minLength) {
    if (viewport <= 0 || content <= 0)
        return {minLength, 0};
    const float length = std::max(viewport / content * viewport, minLength);
    const float position = maxOffset > 0 ? (viewport - length) * offset / maxOffset : 0.0f;
    return {length, position};
}

SingleChildScrollView::SingleChildScrollView() {
    setDebugName("SingleChildScrollView");
    editBoxStyle().clipsContent = true;
}

SingleChildScrollView::~SingleChildScrollView() = default;

std::shared_ptr<SingleChildScrollView> SingleChildScrollView::create(std::shared_ptr<Widget> c) {
    auto view = std::make_shared<SingleChildScrollView>();
    if (c)
        view->setChild(std::move(c));
    return view;
}

SingleChildScrollView* SingleChildScrollView::setController(std::shared_ptr<ScrollController> c) {
    replaceScrollController(controller, std::move(c), *this, inTree);
    markNeedsLayout();
    return this;
}

SingleChildScrollView* SingleChildScrollView::setHorizontal() {
    if (horizontal)
        return this;
    stopScrollAnimation();
    horizontal = true;
    markNeedsLayout();
    return this;
}

SingleChildScrollView* SingleChildScrollView::setScrollbarColors(Color idle, Color active) {
    customColors = true;
    scrollbarColor = idle;
    scrollbarActiveColor = active;
    markNeedsLayout();
    return this;
}

void SingleChildScrollView::stopScrollAnimation() {
    if (scrollAnimation)
        scrollAnimation->stop();
}

void SingleChildScrollView::jumpTo(float newOffset) {
    if (!std::isfinite(newOffset))
        throw std::invalid_argument("Invalid scroll offset");
    stopScrollAnimation();
    offset = std::clamp(newOffset, 0.0f, std::max(maxOffset, 0.0f));
    markNeedsLayout();
}

void SingleChildScrollView::onMount() {
    inTree = true;
    if (controller)
        controller->attach(shared_from_this());
}

void SingleChildScrollView::onUnmount() {
    childLayer.reset();
    inTree = false;
    if (controller)
        controller->detach(this);
    stopScrollAnimation();
}

void SingleChildScrollView::afterLayout() {
    if (controller)
        controller->updateMetrics(this);
}

void SingleChildScrollView::updateThumb() {
    const float track = viewportExtent();
    ThumbGeometry g{kThumbMinLength, 0};
    if (track > 0 && contentExtent > 0)
        g = thumbGeometry(track, contentExtent, offset, maxOffset, kThumbMinLength);
    if (horizontal) {
        thumbRect = {g.position, frame().height - kThumbThickness - kThumbInset, g.position + g.length,
                     frame().height - kThumbInset};
    } else {
        thumbRect = {frame().width - kThumbThickness - kThumbInset, g.position, frame().width - kThumbInset,
                     g.position + g.length};
    }
}

void SingleChildScrollView::didLayout(float, float) {
    if (!child())
        return;
    // The child's own box is applied after this call, so its size is read from its layout node.
    contentExtent = horizontal ? child()->layoutBox().frame().width : child()->layoutBox().frame().height;
    maxOffset = std::max(contentExtent - viewportExtent(), 0.0f);
    offset = std::clamp(offset, 0.0f, maxOffset);
    updateThumb();
}

void SingleChildScrollView::paint(Canvas* canvas) {
    const float opacity = boxStyle().opacity;
    if (!isVisible() || opacity <= 0.0f)
        return;
    const bool layered = opacity < 0.99f;
    canvas->save();
    canvas->concat(localTransform());
    if (layered)
        canvas->saveLayerAlpha(nullptr, opacity);
    paintDecoration(canvas);
    canvas->save();
    canvas->clipRect({0, 0, frame().width, frame().height});
    onPaint(canvas);
    canvas->restore();
    paintFocusRing(canvas);
    if (layered)
        canvas->restore();
    canvas->restore();
}

void SingleChildScrollView::onPaint(Canvas* canvas) {
    if (!child())
        return;
    canvas->save();
    if (horizontal) {
        canvas->translate(-offset, 0);
    } else {
        canvas->translate(0, -offset);
    }
    if (!childLayer)
        childLayer = std::make_shared<RenderObject>(child().get());
    childLayer->update(child().get());
    childLayer->computeBounds();
    const Rect visibleArea = horizontal ? Rect{offset, 0, offset + frame().width, frame().height}
                                        : Rect{0, offset, frame().width, offset + frame().height};
    childLayer->paint({canvas, visibleArea, true});
    canvas->restore();

    if (maxOffset <= 0)
        return;
    const bool active = thumbHovered || dragging;
    Color color;
    if (customColors) {
        color = active ? scrollbarActiveColor : scrollbarColor;
    } else {
        color = theme().palette[kRoleOnSurface];
        color.a = active ? 0.6f : 0.3f;
    }
    Paint paint;
    paint.color = color;
    canvas->drawRoundRect(thumbRect, 3, 3, paint);
}

Widget* SingleChildScrollView::hitTestChildren(float x, float y) {
    if (!child())
        return nullptr;
    if (maxOffset > 0 && thumbRect.contains(x, y))
        return nullptr;
    if (horizontal) {
        x += offset;
    } else {
        y += offset;
    }
    return child()->hitTest(x, y);
}

void SingleChildScrollView::onEvent(Event& e) {
    if (e.type == kEventMouseDown || e.type == kEventCancel) {
        stopScrollAnimation();
        if (controller)
            controller->stopAnimation();
        if (e.type == kEventCancel)
            dragging = false;
    } else if (e.type == kEventKeyDown) {
        if (controller)
            controller->stopAnimation();
    } else if (e.type == kEventWheel) {
        if (controller)
            controller->stopAnimation();
        if (isEnabled())
            stopScrollAnimation();
    }
    if (!isEnabled()) {
        Widget::onEvent(e);
        return;
    }
    switch (e.type) {
        case kEventWheel: {
            auto& w = static_cast<WheelEvent&>(e);
            float& remaining = horizontal ? w.remainingDeltaX : w.remainingDeltaY;
            const float d = remaining;
            if (!std::isfinite(d))
                break;
            const float next = std::clamp(offset - d * kPixelsPerNotch, 0.0f, std::max(maxOffset, 0.0f));
            if (next != offset) {
                const float old = offset;
                offset = next;
                remaining -= (old - next) / kPixelsPerNotch;
                markNeedsLayout();
                e.handled = true;
                if (std::fabs(w.remainingDeltaX) < 0.00001f && std::fabs(w.remainingDeltaY) < 0.00001f) {
                    e.stopPropagation = true;
                }
            }
            break;
        }
        case kEventMouseDown: {
            auto& m = static_cast<MouseEvent&>(e);
            const Point local = globalToLocal({m.x, m.y});
            thumbHovered = thumbRect.contains(local.x, local.y);
            if (m.button == kButtonPrimary && thumbHovered) {
                dragging = true;
                dragStartPosition = horizontal ? local.x : local.y;
                dragStartOffset = offset;
                if (window())
                    window()->focusManager.setPointerCapture(this);
                markNeedsLayout();
                e.handled = true;
                e.stopPropagation = true;
                return;
            }
            break;
        }
        case kEventMouseUp:
            if (dragging) {
                dragging = false;
                if (window() && window()->focusManager.pointerCapture() == this) {
                    window()->focusManager.releasePointerCapture();
                }
                markNeedsLayout();
                e.handled = true;
                e.stopPropagation = true;
                return;
            }
            break;
        case kEventMouseMove: {
            auto& m = static_cast<MouseEvent&>(e);
            const Point local = globalToLocal({m.x, m.y});
            const bool wasHovered = thumbHovered;
            thumbHovered = thumbRect.contains(local.x, local.y);
            if (dragging) {
                const float track = viewportExtent();
                const ThumbGeometry g = thumbGeometry(track, contentExtent, offset, maxOffset, kThumbMinLength);
                const float available = track - g.length;
                if (available > 0) {
                    const float position = horizontal ? local.x : local.y;
                    offset = std::clamp(dragStartOffset + (position - dragStartPosition) / available * maxOffset, 0.0f,
                                        std::max(maxOffset, 0.0f));
                    markNeedsLayout();
                }
                e.handled = true;
            } else if (wasHovered != thumbHovered) {
                markNeedsLayout();
            }
            break;
        }
        case kEventMouseLeave:
            if (thumbHovered && !dragging) {
                thumbHovered = false;
                markNeedsLayout();
            }
            break;
        default:
            break;
    }
    Widget::onEvent(e);
}

void SingleChildScrollView::didUpdateWidget(Widget* old) {
    Widget::didUpdateWidget(old);
    auto* previous = dynamic_cast<SingleChildScrollView*>(old);
    if (!previous)
        return;
    horizontal = previous->horizontal;
    offset = previous->offset;
    maxOffset = previous->maxOffset;
    contentExtent = previous->contentExtent;
    thumbHovered = previous->thumbHovered;
    thumbRect = previous->thumbRect;
    dragging = false;
    dragStartOffset = offset;
    offset = std::clamp(offset, 0.0f, std::max(maxOffset, 0.0f));
}

}  // namespace lumo
