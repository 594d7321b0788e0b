#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

namespace lumo {

class Widget;

// Lets feature code read and set the position of one scroll view or list at a time.
class ScrollController {
public:
    // Binds the controller to a scrolling widget; std::logic_error when another live widget is attached.
    void attach(std::shared_ptr<Widget> view);
    // Unbinds the view when it is the attached one and keeps its last offset as the pending offset.
    void detach(Widget* view);
    // Stops the attached view's smooth scroll, if one runs.
    void stopAnimation();
    // After every layout of the attached view: applies a pending offset, then publishes the metrics and
    // notifies the listeners when any of them changed.
    void updateMetrics(Widget* view);
    // Moves the attached view, or remembers the offset until a view is attached.
    void jumpTo(float offset);

    uint64_t addListener(std::function<void()> listener);
    void removeListener(uint64_t id);

    float offset() const { return offset_; }
    float maxOffset() const { return maxOffset_; }
    float viewportExtent() const { return viewport_; }
    Widget* attachedView() const { return view_.lock().get(); }

private:
    std::weak_ptr<Widget> view_;
    std::optional<float> pendingOffset_;
    float offset_ = 0.0f;
    float maxOffset_ = 0.0f;
    float viewport_ = 0.0f;
    uint64_t nextListenerId_ = 0;
    std::unordered_map<uint64_t, std::function<void()>> listeners_;
};

}  // namespace lumo
