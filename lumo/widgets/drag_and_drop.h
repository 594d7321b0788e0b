#pragma once
// Drag and drop between widgets of one window. A Draggable wraps a child; once the pointer has moved 10 with
// the primary button held it carries a copy of its value, shows a translucent feedback box in the nearest
// Overlay that trails the pointer, offers the value to the DragTarget under the pointer, scrolls the list or
// scroll view under the pointer near its edges, and drops the value on release. Escape, a cancel or an
// unmount abort the drag. Nothing crosses to the operating system's drag and drop.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>

#include "lumo/core/animation.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/gesture_detector.h"

namespace lumo {

class OverlayEntry;

// What a target is told: the dragged value and the pointer in window and in target coordinates.
struct DragDetails {
    std::any data;
    float x = 0.0f;
    float y = 0.0f;
    float localX = 0.0f;
    float localY = 0.0f;
};

// A drop zone. Subclasses paint `hovering`.
class DragTarget : public WidgetOf<DragTarget> {
public:
    explicit DragTarget(std::shared_ptr<Widget> child = nullptr);
    ~DragTarget() override;
    static std::shared_ptr<DragTarget> create(std::shared_ptr<Widget> child = nullptr);

    // Asked on every move and at the drop; empty accepts everything.
    DragTarget* setWillAccept(std::function<bool(const std::any&)> callback);
    DragTarget* setOnAccept(std::function<void(const DragDetails&)> callback);
    DragTarget* setOnMove(std::function<void(const DragDetails&)> callback);
    DragTarget* setOnLeave(std::function<void()> callback);

    // True when the target takes the value: enabled and willAccept empty or true.
    bool accepts(const std::any& value) const;

    bool hovering = false;
    std::function<bool(const std::any&)> willAccept;
    std::function<void(const DragDetails&)> onAccept;
    std::function<void(const DragDetails&)> onMove;
    std::function<void()> onLeave;
};

class Draggable : public WidgetOf<Draggable, GestureDetector> {
public:
    static constexpr float kFeedbackOffset = 12.0f;
    static constexpr float kFeedbackMargin = 8.0f;
    static constexpr float kFeedbackOpacity = 0.92f;
    static constexpr float kMinFeedbackWidth = 32.0f;
    static constexpr float kMinFeedbackHeight = 24.0f;
    static constexpr float kAutoScrollSpeed = 400.0f;  // pixels per second at the edge of a view
    static constexpr float kAutoScrollZone = 32.0f;

    Draggable();
    ~Draggable() override;
    static std::shared_ptr<Draggable> create(std::any data, std::shared_ptr<Widget> child);

    // The widget shown under the pointer and its box size (0: the feedback's own size).
    Draggable* setFeedback(std::shared_ptr<Widget> widget, float width, float height);
    Draggable* setOnDragStart(std::function<void()> callback);
    Draggable* setOnDragEnd(std::function<void(bool accepted)> callback);

    // Moves the feedback and finds the target under the pointer (every move and auto-scroll step).
    void updateDrag();
    // Ends a drag in progress: dropped on the current target unless cancelled.
    void endDrag(bool cancelled);
    // One auto-scroll step at the frame clock's time.
    void autoScrollStep();

    void onUnmount() override;
    void onEvent(Event& e) override;

    std::any data;
    std::any dragData;
    std::shared_ptr<Widget> feedback;
    std::shared_ptr<Widget> feedbackBox;
    float feedbackWidth = 0.0f;
    float feedbackHeight = 0.0f;
    std::shared_ptr<OverlayEntry> overlayEntry;
    std::weak_ptr<DragTarget> currentTarget;
    std::weak_ptr<Widget> focusBeforeDrag;
    float pointerX = 0.0f;
    float pointerY = 0.0f;
    bool dragging = false;
    std::function<void()> onDragStart;
    std::function<void(bool)> onDragEnd;
    AnimationController autoScroll{1000};
    int64_t lastTick = 0;

private:
    void dragMoved();
    void startDrag();
    DragDetails detailsFor(DragTarget* target) const;
};

// The scroll speed factor for a pointer at `position` along a view of `extent`: negative near the start,
// positive near the end (1 at the edge, more beyond it), 0 in the middle.
float autoScrollFactor(float position, float extent);

}  // namespace lumo
