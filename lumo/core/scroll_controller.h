#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "lumo/core/context.h"

namespace lumo {

class Widget;

// What a scroll view reports after each layout.
struct ScrollMetrics {
    float offset = 0.0f;
    float maxOffset = 0.0f;
    float viewportExtent = 0.0f;
    bool horizontal = false;
};

// Lets code outside a scroll view or list read and set its position. Attached to one view at a time; an offset
// asked for before the view can take it waits, and the offset survives detach and re-attach, so a page rebuilt
// with the same controller reopens where it was. Render thread only.
class ScrollController {
public:
    using Listener = std::function<void(const ScrollMetrics&)>;

    struct State {
        std::weak_ptr<Widget> attached;
        ScrollMetrics metrics;
        float pendingOffset = 0.0f;
        bool hasPending = true;
        bool hasMetrics = false;
        uint64_t nextListenerId = 0;
        std::map<uint64_t, Listener> listeners;
        std::shared_ptr<Context::NamedValues> namedValues;
        std::string namedValueKey;
    };

    // std::invalid_argument "Invalid scroll offset" when the offset is not finite; negative becomes 0.
    explicit ScrollController(float initialOffset = 0.0f);
    ~ScrollController();

    // Stops the attached scroll view's smooth scroll (lists have none).
    void stopAnimation();
    // Applies the offset at once when the attached view has reported metrics, else keeps it pending.
    // std::invalid_argument "Invalid scroll offset" when it is not finite.
    void jumpTo(float offset);
    // Binds a scroll view or list (std::invalid_argument for other widgets, std::logic_error while another
    // live view is attached).
    void attach(std::shared_ptr<Widget> view);
    // Unbinds the view when it is the attached one; its last offset becomes the pending offset.
    void detach(Widget* view);
    // After every layout of the attached view: applies a pending offset, then stores and publishes the metrics
    // and notifies the listeners when they changed.
    void updateMetrics(Widget* view);

    // Listeners are called in the order they were added; one removed during a notification is not called.
    uint64_t addListener(Listener listener);
    void removeListener(uint64_t id);
    // Publishes the offset (a float) under key in the table after every change.
    void publishOffset(std::shared_ptr<Context::NamedValues> table, std::string key);

    const ScrollMetrics& metrics() const { return state->metrics; }
    float offset() const { return state->metrics.offset; }
    float maxOffset() const { return state->metrics.maxOffset; }
    bool hasPendingOffset() const { return state->hasPending; }
    float pendingOffset() const { return state->pendingOffset; }
    Widget* attachedView() const { return state->attached.lock().get(); }

    std::shared_ptr<State> state;

private:
    void publish();
};

// Moves a scroll view from the controller in `slot` to `next`: detaches the old one, attaches the new one
// when the view is mounted.
void replaceScrollController(std::shared_ptr<ScrollController>& slot, std::shared_ptr<ScrollController> next,
                             Widget& view, bool mounted);

}  // namespace lumo
