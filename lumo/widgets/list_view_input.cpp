// The input side of the list: wheel, scroll bar, keyboard movement between items and focus requests that wait
// for their row.

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/widgets/list_view.h"

namespace lumo {

namespace {

constexpr float kThumbMinLength = 20.0f;
constexpr float kThumbInsetFromRight = 8.0f;
constexpr float kThumbThickness = 6.0f;
constexpr float kHitZoneWidth = 12.0f;
constexpr float kThumbRadius = 3.0f;

void collectFocusable(Widget* w, std::vector<Widget*>& out) {
    if (!w || !w->isVisible() || !w->isEnabled())
        return;
    if (w->interaction().focusable && w->interaction().tabIndex >= 0)
        out.push_back(w);
    w->forEachChild([&](const std::shared_ptr<Widget>& c) { collectFocusable(c.get(), out); });
}

}  // namespace

// ---- focus requests ----

std::vector<Widget*> ListView::focusableWidgetsOf(Widget* row) const {
    std::vector<Widget*> out;
    collectFocusable(row, out);
    std::stable_sort(out.begin(), out.end(),
                     [](Widget* a, Widget* b) { return a->interaction().tabIndex < b->interaction().tabIndex; });
    return out;
}

bool ListView::requestStillValid() const {
    return window() && window()->focusManager.windowActive &&
           window()->focusManager.focusedWidget() == focusAtRequest.lock().get();
}

void ListView::dropFocusRequest() {
    pendingFocusIndex = -1;
}

void ListView::focusItem(int index) {
    focusDirection = 0;
    edgeEntry = false;
    pendingScrollAlignment = ListAlignment::Nearest;
    pendingScrollIndex = std::max(index, 0);
    markNeedsLayout();
    pendingFocusIndex = index;
    Widget* focused = window() ? window()->focusManager.focusedWidget() : nullptr;
    focusAtRequest = focused ? focused->weak_from_this() : std::weak_ptr<Widget>();
}

void ListView::focusEdgeItem(bool forward) {
    if (itemCount <= 0)
        return;
    focusItem(forward ? 0 : itemCount - 1);
    edgeEntry = true;
    focusDirection = forward ? 1 : -1;
    focusPendingItem();
}

void ListView::focusPendingItem() {
    if (pendingFocusIndex < 0 || !window())
        return;
    if (!requestStillValid()) {
        dropFocusRequest();
        return;
    }
    const int target = std::min(pendingFocusIndex, itemCount - 1);
    if (target < 0) {
        dropFocusRequest();
        return;
    }
    if (target < firstIndex || target > lastIndex || target - firstIndex >= static_cast<int>(rows.size()))
        return;  // the row is outside the built range; the request stays for the next layout
    Widget* row = rows[static_cast<size_t>(target - firstIndex)].get();
    if (rowHasUnbuiltComponent(row))
        return;
    const std::vector<Widget*> candidates = focusableWidgetsOf(row);
    if (!candidates.empty()) {
        dropFocusRequest();
        window()->focusManager.requestFocus(focusDirection == -1 ? candidates.back() : candidates.front());
        return;
    }
    if (focusDirection == 0) {
        dropFocusRequest();
        return;
    }
    const int next = target + focusDirection;
    if (next < 0 || next >= itemCount) {
        dropFocusRequest();
        if (edgeEntry)
            window()->focusManager.moveFocusFrom(window()->root.get(), this, focusDirection > 0);
        return;
    }
    pendingScrollIndex = next;
    pendingFocusIndex = next;
    pendingScrollAlignment = ListAlignment::Nearest;
    markNeedsLayout();
}

int ListView::currentItem() const {
    if (pendingFocusIndex >= 0)
        return pendingFocusIndex;
    if (!window())
        return -1;
    Widget* focused = window()->focusManager.focusedWidget();
    if (!focused)
        return -1;
    std::shared_ptr<Widget> cur = focused->shared_from_this();
    while (cur && cur->parent().get() != this)
        cur = cur->parent();
    if (!cur)
        return -1;
    const auto it = std::find(rows.begin(), rows.end(), cur);
    return it == rows.end() ? -1 : firstIndex + static_cast<int>(it - rows.begin());
}

// ---- keys ----

bool ListView::handleKey(KeyEvent& key) {
    const int g = currentItem();
    if (key.keyCode == kKeyTab && (key.modifiers == 0 || key.modifiers == kModShift) && g >= 0) {
        const int direction = key.modifiers == kModShift ? -1 : 1;
        if (pendingFocusIndex < 0 && g - firstIndex < static_cast<int>(rows.size())) {
            const auto inRow = focusableWidgetsOf(rows[static_cast<size_t>(g - firstIndex)].get());
            const auto at = std::find(inRow.begin(), inRow.end(), window()->focusManager.focusedWidget());
            if (at != inRow.end()) {
                const auto next = (at - inRow.begin()) + direction;
                if (next >= 0 && next < static_cast<long>(inRow.size())) {
                    window()->focusManager.requestFocus(inRow[static_cast<size_t>(next)]);
                    return true;
                }
            }
        }
        if (g + direction >= 0 && g + direction < itemCount) {
            focusItem(g + direction);
            focusDirection = direction;
            edgeEntry = true;
        } else {
            window()->focusManager.moveFocusFrom(window()->root.get(), this, direction > 0);
        }
        return true;
    }
    if (key.modifiers != 0 || g < 0 || itemCount <= 0)
        return false;
    int target;
    int direction = 1;
    switch (key.keyCode) {
        case kKeyHome:
            target = 0;
            break;
        case kKeyEnd:
            target = itemCount - 1;
            direction = -1;
            break;
        case kKeyUp:
            target = std::max(g - columns, 0);
            direction = -1;
            break;
        case kKeyDown:
            target = std::min(g + columns, itemCount - 1);
            break;
        case kKeyLeft:
            if (!usesGridLayout())
                return false;
            target = std::max(g - 1, 0);
            direction = -1;
            break;
        case kKeyRight:
            if (!usesGridLayout())
                return false;
            target = std::min(g + 1, itemCount - 1);
            break;
        default:
            return false;
    }
    if (target == g)
        return false;
    focusItem(target);
    focusDirection = direction;
    return true;
}

// ---- wheel ----

bool ListView::handleWheel(WheelEvent& wheel) {
    if (layoutFailed)
        return false;
    try {
        updateExtents();
    } catch (const std::exception&) {
        invalidateExtents();  // the next layout reports the error
        return false;
    }
    pendingScrollIndex = -1;
    pendingFocusIndex = -1;
    const float delta = wheel.remainingDeltaY;
    if (!std::isfinite(delta))
        return false;
    const double wanted = offset - static_cast<double>(delta) * kPixelsPerNotch;
    const double most = reachableMaxOffset(wanted);
    if (most != maxOffset)
        refreshContentHeight();
    const double next = std::clamp(wanted, 0.0, most);
    if (next == offset)
        return false;
    const auto scrolled = static_cast<float>(offset - next);
    offset = next;
    try {
        layoutRows(frame().width, frame().height);
    } catch (const std::exception&) {
        invalidateItems();  // the next layout reports the error
    }
    markNeedsLayout();
    wheel.remainingDeltaY -= scrolled / kPixelsPerNotch;
    wheel.handled = true;
    if (std::fabs(wheel.remainingDeltaX) < 0.00001f && std::fabs(wheel.remainingDeltaY) < 0.00001f) {
        wheel.stopPropagation = true;
        return true;
    }
    return false;
}

// ---- scroll bar ----

float ListView::thumbLength() const {
    return std::max(static_cast<float>(frame().height / contentHeight * frame().height),
                    std::min(frame().height, kThumbMinLength));
}

Rect ListView::scrollbarThumbRect() const {
    if (!(maxOffset > 0.0f) || !(frame().width > 0.0f) || !(frame().height > 0.0f))
        return {};
    const float length = thumbLength();
    const auto top = static_cast<float>((frame().height - length) * offset / maxOffset);
    const float left = std::max(frame().width - kThumbInsetFromRight, 0.0f);
    return {left, top, left + std::min(frame().width, kThumbThickness), top + length};
}

bool ListView::handleScrollbarEvent(Event& e) {
    if (e.type == kEventCancel) {
        const bool wasDragging = scrollbarDragging;
        scrollbarHovered = false;
        scrollbarDragging = false;
        if (window() && window()->focusManager.pointerCapture() == this)
            window()->focusManager.releasePointerCapture();
        if (!wasDragging)
            return false;
        markNeedsRepaint();
        e.handled = true;
        return true;
    }
    if (e.type == kEventMouseLeave) {
        if (scrollbarHovered) {
            scrollbarHovered = false;
            markNeedsRepaint();
        }
        return false;
    }
    if (e.type != kEventMouseDown && e.type != kEventMouseUp && e.type != kEventMouseMove)
        return false;
    auto& m = static_cast<MouseEvent&>(e);
    const Point local = globalToLocal({m.x, m.y});
    if (!std::isfinite(local.x) || !std::isfinite(local.y))
        return false;
    const Rect thumb = scrollbarThumbRect();
    const bool present = !thumb.isEmpty();
    const bool onThumb = present && thumb.contains(local.x, local.y);
    if (onThumb != scrollbarHovered) {
        scrollbarHovered = onThumb;
        markNeedsRepaint();
    }
    const float zoneLeft = std::max(frame().width - kHitZoneWidth, 0.0f);
    const bool inZone = present && local.x >= zoneLeft && local.x < zoneLeft + std::min(frame().width, kHitZoneWidth) &&
                        local.y >= 0.0f && local.y < frame().height;
    if (e.type == kEventMouseDown && m.button == kButtonPrimary && inZone) {
        if (onThumb) {
            scrollbarDragging = true;
            dragStartY = local.y;
            dragStartOffset = offset;
            if (window())
                window()->focusManager.setPointerCapture(this);
        } else {
            setScrollOffset(local.y < thumb.top ? offset - frame().height : offset + frame().height);
        }
        markNeedsRepaint();
        e.handled = true;
        e.stopPropagation = true;
        return true;
    }
    if (e.type == kEventMouseMove && scrollbarDragging) {
        const float track = frame().height - thumbLength();
        if (track > 0.0f)
            setScrollOffset(dragStartOffset + (local.y - dragStartY) / track * maxOffset);
        e.handled = true;
        e.stopPropagation = true;
        return true;
    }
    if (e.type == kEventMouseUp && m.button == kButtonPrimary && scrollbarDragging) {
        scrollbarDragging = false;
        if (window() && window()->focusManager.pointerCapture() == this)
            window()->focusManager.releasePointerCapture();
        markNeedsRepaint();
        e.handled = true;
        e.stopPropagation = true;
        return true;
    }
    return false;
}

Widget* ListView::hitTestChildren(float x, float y) {
    if (!scrollbarThumbRect().isEmpty()) {
        const float zoneLeft = std::max(frame().width - kHitZoneWidth, 0.0f);
        if (x >= zoneLeft && x < zoneLeft + std::min(frame().width, kHitZoneWidth))
            return nullptr;
    }
    return MultiChildWidget::hitTestChildren(x, y);
}

void ListView::onPaint(Canvas* canvas) {
    if (itemCount <= 0 || !itemBuilder)
        return;
    for (const auto& row : rows)
        row->paint(canvas);
    const Rect thumb = scrollbarThumbRect();
    if (thumb.isEmpty())
        return;
    Paint paint;
    paint.color = theme().palette[kRoleOnSurface];
    paint.color.a = scrollbarHovered || scrollbarDragging ? 0.6f : 0.3f;
    canvas->drawRoundRect(thumb, kThumbRadius, kThumbRadius, paint);
}

// ---- events ----

void ListView::onEvent(Event& e) {
    if (controller &&
        (e.type == kEventMouseDown || e.type == kEventCancel || e.type == kEventKeyDown || e.type == kEventWheel))
        controller->stopAnimation();
    if (e.type == kEventCancel && handleScrollbarEvent(e))
        return;
    if (!isEnabled()) {
        Widget::onEvent(e);
        return;
    }
    if ((e.type == kEventMouseDown || e.type == kEventMouseUp || e.type == kEventMouseMove ||
         e.type == kEventMouseLeave) &&
        handleScrollbarEvent(e))
        return;
    if (e.type == kEventKeyDown && !e.handled && window() && handleKey(static_cast<KeyEvent&>(e))) {
        e.handled = true;
        e.stopPropagation = true;
        return;
    }
    if (e.type == kEventWheel && handleWheel(static_cast<WheelEvent&>(e)))
        return;
    Widget::onEvent(e);
}

}  // namespace lumo
