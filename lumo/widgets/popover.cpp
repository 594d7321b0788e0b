#include "lumo/widgets/popover.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/widgets/stack.h"

namespace lumo {

namespace {

constexpr float kMinOverlaySide = 32.0f;
constexpr float kMinWidth = 16.0f;
constexpr float kEdge = 8.0f;
constexpr float kGap = 4.0f;
constexpr float kCardRadius = 8.0f;

// Depth first from the widget, searching only enabled and visible widgets.
Widget* firstFocusable(Widget* w) {
    if (!w || !w->isEnabled() || !w->isVisible())
        return nullptr;
    if (w->interaction().focusable && w->interaction().tabIndex >= 0)
        return w;
    if (auto* multi = dynamic_cast<MultiChildWidget*>(w)) {
        for (const auto& c : multi->children) {
            if (Widget* found = firstFocusable(c.get()))
                return found;
        }
        return nullptr;
    }
    return firstFocusable(w->child().get());
}

}  // namespace

std::shared_ptr<OverlayEntry> openPopover(const std::shared_ptr<Widget>& anchor, const std::shared_ptr<Widget>& content,
                                          float width, AnimationOptions options) {
    if (!anchor || !content)
        return nullptr;
    Overlay* overlay = findAncestorOverlay(anchor.get());
    if (!overlay)
        return nullptr;
    if (anchor->interaction().focusable && anchor->window())
        anchor->requestFocus();

    auto holder = std::make_shared<EntryWrapper>();
    std::weak_ptr<Widget> weakAnchor = anchor;
    auto close = [holder, weakAnchor] {
        if (auto entry = holder->entry.lock())
            entry->dismiss();
        if (auto a = weakAnchor.lock(); a && a->interaction().focusable && a->window())
            a->requestFocus();
    };

    const float W = std::max(overlay->frame().width, kMinOverlaySide);
    const float H = std::max(overlay->frame().height, kMinOverlaySide);
    const float w = limitUpperFirst(width, kMinWidth, W - kMinWidth);

    auto scroll = SingleChildScrollView::create(content);
    auto card = Container::create(scroll);
    card->setWidth(w);
    card->setBackgroundRole(kRoleSurface);
    card->setBorderRole(1.0f, kRoleTrack);
    card->setCornerRadius(kCardRadius);
    card->addShadow({Color{0, 0, 0, 0.156f}, 7.4f, 0.45f, 0.0f, 2.15f});
    card->layout(w, kLayoutUndefined);
    const float measured = card->frame().height;
    const float h = std::min(H - 2 * kEdge, measured);
    card->setHeight(h);
    scroll->setHeightPercent(100);

    const Point origin = overlay->globalToLocal(anchor->localToGlobal({0, 0}));
    float top = origin.y + anchor->frame().height + kGap;
    if (h + top > H - kEdge)
        top = origin.y - h - kGap;
    card->setPositionAbsolute();
    card->setLeft(limitUpperFirst(origin.x, kEdge, std::max(kEdge, W - w - kEdge)));
    card->setTop(limitUpperFirst(top, kEdge, std::max(kEdge, H - h - kEdge)));

    auto barrier = Container::create();
    barrier->setWidthPercent(100)->setHeightPercent(100);
    barrier->setOnTap(close);
    auto stack = Stack::create({barrier, card});
    stack->setWidthPercent(100)->setHeightPercent(100);
    auto scope = FocusScope::create(stack);
    scope->anchor = anchor;
    scope->setWidthPercent(100)->setHeightPercent(100);
    ShortcutBinding escape;
    escape.keyCode = kKeyEscape;
    escape.onTrigger = [close] {
        close();
        return true;
    };
    auto keys = Shortcuts::create(scope, {escape});
    keys->setWidthPercent(100)->setHeightPercent(100);
    // Another window taking the activation closes it too, as a click outside does: a popover left open
    // behind the user's back would take the click that comes back to this window.
    std::weak_ptr<Widget> weakKeys = keys;
    keys->setOnFocusChange([close, weakKeys](bool focused) {
        const auto self = weakKeys.lock();
        if (!focused && self && self->window() && !self->window()->focusManager.windowActive)
            close();
    });

    auto entry = std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(keys));
    entry->setAnchor(anchor, card, width, measured, kGap);
    holder->entry = entry;
    const int kind = origin.y <= top ? kTransitionScaleFromAbove : kTransitionScaleFromBelow;
    entry->setTransition(card, kind, nullptr, options.durationMs, options.easing);
    overlay->insert(entry);

    if (Widget* target = firstFocusable(content.get()); target && target->interaction().focusable && target->window())
        target->requestFocus();
    return entry;
}

}  // namespace lumo
