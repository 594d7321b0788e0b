#pragma once
// Turns the primary button's press, moves and release over one child into taps, double taps, long presses
// and pans. A pan may claim the press: the detector then holds the pointer, and the other widgets and
// detectors of the press get a cancel, so that a button inside a dragged row does not fire.

#include <cstdint>
#include <functional>
#include <memory>

#include "lumo/core/widget.h"
#include "lumo/core/widget_of.h"

namespace lumo {

class AnimationController;
class MouseEvent;

class GestureDetector : public WidgetOf<GestureDetector> {
public:
    // Milliseconds of a monotonic clock.
    using TimeSource = std::function<uint64_t()>;

    static constexpr float kMoveThreshold = 10.0f;
    static constexpr uint64_t kLongPressMs = 500;
    static constexpr uint64_t kDoubleTapMs = 300;

    explicit GestureDetector(std::shared_ptr<Widget> child = nullptr);
    ~GestureDetector() override;
    static std::shared_ptr<GestureDetector> create(std::shared_ptr<Widget> child);

    // Pan updates (dx, dy since the previous report); each first claims the press and is dropped when the
    // claim fails.
    GestureDetector* onPan(std::function<void(float, float)> update);
    using WidgetOf::setOnTap;
    GestureDetector* setOnTap(std::function<void(float, float)> callback);
    GestureDetector* setOnDoubleTap(std::function<void(float, float)> callback);
    GestureDetector* setOnLongPress(std::function<void(float, float)> callback);
    GestureDetector* setOnPanEnd(std::function<void(bool cancelled)> callback);
    // The clock of taps and long presses; empty: the frame clock in milliseconds.
    GestureDetector* setTimeSource(TimeSource source);
    // Also reports a long press while the button is still held, 500 ms after the press.
    GestureDetector* setLongPressTimerEnabled(bool on);

    // Makes this detector the owner of the current press: true when it is (or already was), false when
    // another detector claimed it first.
    bool claimGesture();
    // Forgets the press; a pan in progress ends with onPanEnd (true).
    void resetGesture();

    void onUnmount() override;
    void onEvent(Event& e) override;
    void attach(Window* w) override;

    std::function<void(float, float)> onTap;
    std::function<void(float, float)> onDoubleTap;
    std::function<void(float, float)> onLongPress;
    std::function<void(float, float)> onPanUpdate;
    std::function<void(bool)> onPanEnd;
    TimeSource timeSource;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float lastX = 0.0f;
    float lastY = 0.0f;
    float lastTapX = 0.0f;
    float lastTapY = 0.0f;
    bool moved = false;
    bool panning = false;
    bool longPressFired = false;
    bool tracking = false;
    uint64_t pressTime = 0;
    uint64_t lastTapTime = 0;  // 0: no tap to pair with
    std::shared_ptr<AnimationController> longPressTimer;
    bool longPressTimerEnabled = false;

protected:
    void stopLongPressTimer();

private:
    uint64_t now() const;
    void startLongPressTimer();
    void reportLongPress();
    void handleRelease(MouseEvent& e);
};

}  // namespace lumo
