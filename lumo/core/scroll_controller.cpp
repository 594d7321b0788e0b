#include "lumo/core/scroll_controller.h"

#include <cmath>
#include <stdexcept>

#include "lumo/core/reveal.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget.h"

namespace lumo {

namespace {

ScrollContainer* scrollViewOf(Widget* view) {
    auto* sc = dynamic_cast<ScrollContainer*>(view);
    if (!sc)
        throw std::invalid_argument("ScrollController requires SingleChildScrollView or ListView");
    return sc;
}

ScrollMetrics readMetrics(const ScrollContainer& sc) {
    return {sc.currentScrollOffset(), sc.maximumScrollOffset(), sc.viewportExtent(), sc.scrollsHorizontally()};
}

float checkedOffset(float offset) {
    if (!std::isfinite(offset))
        throw std::invalid_argument("Invalid scroll offset");
    return offset < 0.0f ? 0.0f : offset;
}

}  // namespace

ScrollController::ScrollController(float initialOffset) : state(std::make_shared<State>()) {
    state->pendingOffset = checkedOffset(initialOffset);
}

ScrollController::~ScrollController() {
    stopAnimation();
}

void ScrollController::stopAnimation() {
    if (auto* view = dynamic_cast<SingleChildScrollView*>(state->attached.lock().get()))
        view->stopScrollAnimation();
}

void ScrollController::jumpTo(float offset) {
    const float target = checkedOffset(offset);
    stopAnimation();
    state->pendingOffset = target;
    state->hasPending = true;
    std::shared_ptr<Widget> view = state->attached.lock();
    if (!view)
        return;
    if (state->hasMetrics) {
        state->hasPending = false;
        scrollViewOf(view.get())->jumpToScrollOffset(target);
    }
    view->markNeedsLayout();
}

void ScrollController::attach(std::shared_ptr<Widget> view) {
    scrollViewOf(view.get());
    if (auto current = state->attached.lock(); current && current != view)
        throw std::logic_error("ScrollController already has an attached widget");
    state->attached = view;
    state->hasMetrics = false;
}

void ScrollController::detach(Widget* view) {
    std::shared_ptr<Widget> current = state->attached.lock();
    if (!current || current.get() != view)
        return;
    stopAnimation();
    if (state->hasMetrics && !state->hasPending) {
        if (auto* sc = dynamic_cast<ScrollContainer*>(view)) {
            state->metrics = readMetrics(*sc);
            state->pendingOffset = state->metrics.offset;
            state->hasPending = true;
            publish();
        }
    }
    state->attached.reset();
    state->hasMetrics = false;
}

void ScrollController::updateMetrics(Widget* view) {
    std::shared_ptr<Widget> current = state->attached.lock();
    if (!current || current.get() != view)
        return;
    ScrollContainer* sc = scrollViewOf(view);
    const bool hadMetrics = state->hasMetrics;
    state->hasMetrics = true;
    if (state->hasPending) {
        state->hasPending = false;
        sc->jumpToScrollOffset(state->pendingOffset);
    }
    const ScrollMetrics now = readMetrics(*sc);
    const ScrollMetrics& old = state->metrics;
    // Exact comparison: a NaN never equals, so it always counts as a change.
    const bool same = now.offset == old.offset && now.maxOffset == old.maxOffset &&
                      now.viewportExtent == old.viewportExtent && now.horizontal == old.horizontal;
    if (hadMetrics && same)
        return;
    state->metrics = now;
    publish();
    std::shared_ptr<State> keep = state;
    const auto copies = keep->listeners;
    for (const auto& [id, listener] : copies) {
        if (!keep->listeners.count(id))
            continue;
        if (listener)
            listener(now);
    }
}

uint64_t ScrollController::addListener(Listener listener) {
    const uint64_t id = state->nextListenerId++;
    state->listeners[id] = std::move(listener);
    return id;
}

void ScrollController::removeListener(uint64_t id) {
    state->listeners.erase(id);
}

void ScrollController::publishOffset(std::shared_ptr<Context::NamedValues> table, std::string key) {
    state->namedValues = std::move(table);
    state->namedValueKey = std::move(key);
}

void ScrollController::publish() {
    if (state->namedValues)
        state->namedValues->set(state->namedValueKey, state->metrics.offset);
}

void replaceScrollController(std::shared_ptr<ScrollController>& slot, std::shared_ptr<ScrollController> next,
                             Widget& view, bool mounted) {
    if (next == slot)
        return;
    if (slot)
        slot->detach(&view);
    slot = std::move(next);
    if (slot && mounted)
        slot->attach(view.shared_from_this());
}

}  // namespace lumo
