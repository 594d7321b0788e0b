#include "lumo/core/focus_manager.h"

#include <algorithm>

#include "lumo/core/event.h"

namespace lumo {

namespace {

bool chainVisibleAndEnabled(Widget* w) {
    for (std::shared_ptr<Widget> cur = w->shared_from_this(); cur; cur = cur->parent()) {
        if (!cur->isVisible() || !cur->isEnabled())
            return false;
    }
    return true;
}

std::vector<std::shared_ptr<Widget>> chainOf(Widget* w) {
    std::vector<std::shared_ptr<Widget>> chain;
    if (!w)
        return chain;
    for (std::shared_ptr<Widget> cur = w->shared_from_this(); cur; cur = cur->parent())
        chain.push_back(cur);
    return chain;
}

Widget* nearestListStop(Widget* w) {
    for (Widget* cur = w; cur;) {
        if (dynamic_cast<FocusListStop*>(cur))
            return cur;
        std::shared_ptr<Widget> p = cur->parent();
        cur = p.get();
    }
    return w;
}

}  // namespace

bool isInSubtree(const Widget* root, const Widget* widget) {
    if (!root || !widget)
        return false;
    if (root == widget)
        return true;
    bool found = false;
    root->forEachChild([&](const std::shared_ptr<Widget>& c) {
        if (!found && isInSubtree(c.get(), widget))
            found = true;
    });
    return found;
}

Widget* findWidgetByKey(Widget* root, uint64_t hash) {
    if (!root || hash == 0)
        return nullptr;
    if (root->key().hash == hash)
        return root;
    Widget* result = nullptr;
    root->forEachChild([&](const std::shared_ptr<Widget>& c) {
        if (!result)
            result = findWidgetByKey(c.get(), hash);
    });
    return result;
}

Widget* FocusManager::activeScope() const {
    for (auto it = scopeStack.rbegin(); it != scopeStack.rend(); ++it) {
        if (auto s = it->scope.lock())
            return s.get();
    }
    return nullptr;
}

void FocusManager::requestFocus(Widget* widget) {
    if (widget) {
        Widget* scope = activeScope();
        if (scope && !isInSubtree(scope, widget))
            return;
        if (!chainVisibleAndEnabled(widget))
            return;
    }
    std::shared_ptr<Widget> old = focused.lock();
    if (old.get() == widget)
        return;
    std::shared_ptr<Widget> next = widget ? widget->shared_from_this() : nullptr;
    focused = next;
    focusKey = next && next->key().hash != 0 ? next->key() : WidgetKey{};
    if (old && windowActive) {
        FocusEvent lost(kEventFocusLost, widget);
        old->onEvent(lost);
    }
    if (next && windowActive) {
        FocusEvent gained(kEventFocusGained, old.get());
        next->onEvent(gained);
    }
    if (old)
        Widget::markNeedsRepaintUpward(old.get());
    if (next)
        Widget::markNeedsRepaintUpward(next.get());
}

void FocusManager::collect(Widget* widget, std::vector<Widget*>& list, Widget* from) const {
    if (!widget)
        return;
    if (!widget->isVisible() || !widget->isEnabled())
        return;
    if (widget == from) {
        list.push_back(widget);
        return;
    }
    if (auto* stop = dynamic_cast<FocusListStop*>(widget)) {
        if (stop->focusItemCount() > 0)
            list.push_back(widget);
        return;
    }
    if (widget->interaction().focusable && widget->interaction().tabIndex >= 0)
        list.push_back(widget);
    widget->forEachChild([&](const std::shared_ptr<Widget>& c) { collect(c.get(), list, from); });
}

void FocusManager::focusStop(Widget* stop, bool forward) {
    if (auto* list = dynamic_cast<FocusListStop*>(stop)) {
        list->focusEdgeItem(forward);
    } else {
        requestFocus(stop);
    }
}

static void sortByTabIndex(std::vector<Widget*>& list) {
    std::stable_sort(list.begin(), list.end(),
                     [](Widget* a, Widget* b) { return a->interaction().tabIndex < b->interaction().tabIndex; });
}

static Widget* neighbour(const std::vector<Widget*>& list, Widget* current, bool forward) {
    auto it = std::find(list.begin(), list.end(), current);
    if (forward) {
        if (it == list.end() || it + 1 == list.end())
            return list.front();
        return *(it + 1);
    }
    if (it == list.end() || it == list.begin())
        return list.back();
    return *(it - 1);
}

void FocusManager::moveFocus(Widget* root, bool forward) {
    if (!root)
        return;
    Widget* traversalRoot = activeScope();
    if (!traversalRoot)
        traversalRoot = root;
    std::vector<Widget*> list;
    collect(traversalRoot, list, nullptr);
    if (list.empty())
        return;
    sortByTabIndex(list);
    Widget* current = nearestListStop(focusedWidget());
    focusStop(neighbour(list, current, forward), forward);
}

void FocusManager::moveFocusFrom(Widget* root, Widget* from, bool forward) {
    Widget* traversalRoot = activeScope();
    if (!traversalRoot)
        traversalRoot = root;
    if (!isInSubtree(traversalRoot, from))
        return;
    std::vector<Widget*> list;
    collect(traversalRoot, list, from);
    if (list.empty())
        return;
    sortByTabIndex(list);
    Widget* next = neighbour(list, from, forward);
    if (next == from)
        return;
    focusStop(next, forward);
}

void FocusManager::setPointerCapture(Widget* widget) {
    if (!widget) {
        releasePointerCapture();
        return;
    }
    try {
        captured = widget->shared_from_this();
        captureKey = widget->key();
    } catch (const std::bad_weak_ptr&) {
        releasePointerCapture();
    }
}

void FocusManager::releasePointerCapture() {
    captured.reset();
    captureKey = {};
}

void FocusManager::updateHover(Widget* widget) {
    std::shared_ptr<Widget> old = hoverTarget.lock();
    if (old.get() == widget)
        return;
    std::shared_ptr<Widget> next = widget ? widget->shared_from_this() : nullptr;
    hoverTarget = next;
    hoverKey = next ? next->key() : WidgetKey{};
    const auto oldChain = chainOf(old.get());
    const auto newChain = chainOf(next.get());
    Widget* common = nullptr;
    size_t commonIndexInNew = newChain.size();
    for (size_t i = 0; i < newChain.size() && !common; ++i) {
        for (const auto& o : oldChain) {
            if (o == newChain[i]) {
                common = o.get();
                commonIndexInNew = i;
                break;
            }
        }
    }
    for (const auto& w : oldChain) {
        if (w.get() == common)
            break;
        MouseEvent leave(kEventMouseLeave, 0, 0);
        w->onEvent(leave);
    }
    for (size_t i = commonIndexInNew; i-- > 0;) {
        MouseEvent enter(kEventMouseEnter, 0, 0);
        newChain[i]->onEvent(enter);
    }
}

void FocusManager::flushPendingEvents() {
    std::vector<std::weak_ptr<Widget>> taken;
    taken.swap(participants);
    claimant.reset();
    for (const auto& weak : taken) {
        if (auto w = weak.lock()) {
            Event cancel(kEventCancel);
            w->onEvent(cancel);
        }
    }
}

void FocusManager::addParticipant(Widget* widget) {
    if (!widget)
        return;
    auto strong = widget->shared_from_this();
    for (const auto& p : participants) {
        if (p.lock() == strong)
            return;
    }
    participants.push_back(strong);
}

}  // namespace lumo
