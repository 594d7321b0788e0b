#include "lumo/core/scroll_controller.h"

#include <stdexcept>
#include <vector>

#include "lumo/core/reveal.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget.h"

namespace lumo {

void ScrollController::attach(std::shared_ptr<Widget> view) {
    if (auto current = view_.lock(); current && current != view) {
        throw std::logic_error("ScrollController already has an attached widget");
    }
    view_ = view;
}

void ScrollController::detach(Widget* view) {
    auto current = view_.lock();
    if (!current || current.get() != view)
        return;
    if (auto* sc = dynamic_cast<ScrollContainer*>(view))
        pendingOffset_ = sc->currentScrollOffset();
    view_.reset();
}

void ScrollController::stopAnimation() {
    if (auto* view = dynamic_cast<SingleChildScrollView*>(view_.lock().get()))
        view->stopScrollAnimation();
}

void ScrollController::updateMetrics(Widget* view) {
    auto* sc = dynamic_cast<ScrollContainer*>(view);
    if (!sc)
        return;
    if (pendingOffset_) {
        const float pending = *pendingOffset_;
        pendingOffset_.reset();
        sc->jumpToScrollOffset(pending);
    }
    const float o = sc->currentScrollOffset();
    const float m = sc->maximumScrollOffset();
    const float v = sc->viewportExtent();
    if (o == offset_ && m == maxOffset_ && v == viewport_)
        return;
    offset_ = o;
    maxOffset_ = m;
    viewport_ = v;
    std::vector<std::function<void()>> copies;
    for (const auto& [id, l] : listeners_)
        copies.push_back(l);
    for (const auto& l : copies) {
        if (l)
            l();
    }
}

void ScrollController::jumpTo(float newOffset) {
    if (auto* sc = dynamic_cast<ScrollContainer*>(view_.lock().get())) {
        sc->jumpToScrollOffset(newOffset);
    } else {
        pendingOffset_ = newOffset;
    }
}

uint64_t ScrollController::addListener(std::function<void()> listener) {
    const uint64_t id = nextListenerId_++;
    listeners_[id] = std::move(listener);
    return id;
}

void ScrollController::removeListener(uint64_t id) {
    listeners_.erase(id);
}

}  // namespace lumo
