#include "lumo/widgets/gesture_detector.h"

#include <cmath>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/event.h"
#include "lumo/core/focus_manager.h"
#include "lumo/core/frame_clock.h"
#include "lumo/core/window.h"

namespace lumo {

namespace {

float distance(float ax, float ay, float bx, float by) {
    return std::hypot(ax - bx, ay - by);
}

}  // namespace

GestureDetector::GestureDetector(std::shared_ptr<Widget> content) {
    setDebugName("GestureDetector");
    if (content)
        setChild(std::move(content));
}

GestureDetector::~GestureDetector() {
    stopLongPressTimer();
}

std::shared_ptr<GestureDetector> GestureDetector::create(std::shared_ptr<Widget> content) {
    auto detector = std::make_shared<GestureDetector>();
    detector->setChild(std::move(content));
    return detector;
}

GestureDetector* GestureDetector::onPan(std::function<void(float, float)> update) {
    onPanUpdate = [this, update = std::move(update)](float dx, float dy) {
        if (!claimGesture())
            return;
        if (update)
            update(dx, dy);
    };
    return this;
}

GestureDetector* GestureDetector::setOnTap(std::function<void(float, float)> callback) {
    onTap = std::move(callback);
    return this;
}

GestureDetector* GestureDetector::setOnDoubleTap(std::function<void(float, float)> callback) {
    onDoubleTap = std::move(callback);
    return this;
}

GestureDetector* GestureDetector::setOnLongPress(std::function<void(float, float)> callback) {
    onLongPress = std::move(callback);
    return this;
}

GestureDetector* GestureDetector::setOnPanEnd(std::function<void(bool)> callback) {
    onPanEnd = std::move(callback);
    return this;
}

GestureDetector* GestureDetector::setTimeSource(TimeSource source) {
    timeSource = std::move(source);
    return this;
}

GestureDetector* GestureDetector::setLongPressTimerEnabled(bool on) {
    longPressTimerEnabled = on;
    if (!on)
        stopLongPressTimer();
    return this;
}

uint64_t GestureDetector::now() const {
    if (timeSource)
        return timeSource();
    return static_cast<uint64_t>(frameClockNow() / 1'000'000);
}

void GestureDetector::stopLongPressTimer() {
    if (longPressTimer)
        longPressTimer->stop();
}

void GestureDetector::startLongPressTimer() {
    if (!longPressTimer) {
        longPressTimer = std::make_shared<AnimationController>(static_cast<int>(kLongPressMs));
        bindAnimation(*longPressTimer);
        longPressTimer->setEasing(Easing(Curve::linear));
        std::weak_ptr<Widget> weak = weak_from_this();
        longPressTimer->setOnValue([weak](float value) {
            auto alive = weak.lock();
            if (alive && value >= 1.0f)
                static_cast<GestureDetector*>(alive.get())->reportLongPress();
        });
    }
    longPressTimer->start();
}

void GestureDetector::reportLongPress() {
    if (!tracking || moved || longPressFired || !onLongPress)
        return;
    longPressFired = true;
    onLongPress(pressX, pressY);
}

void GestureDetector::resetGesture() {
    const bool wasPanning = panning;
    moved = false;
    panning = false;
    longPressFired = false;
    tracking = false;
    if (wasPanning && onPanEnd)
        onPanEnd(true);
}

bool GestureDetector::claimGesture() {
    if (!window())
        return true;
    FocusManager& fm = window()->focusManager;
    if (const auto current = fm.claimant.lock())
        return current.get() == this;
    const std::shared_ptr<Widget> self = shared_from_this();
    fm.claimant = self;

    std::vector<std::shared_ptr<Widget>> toCancel;
    auto addOnce = [&](const std::shared_ptr<Widget>& w) {
        if (!w || w.get() == this)
            return;
        for (const auto& existing : toCancel) {
            if (existing == w)
                return;
        }
        toCancel.push_back(w);
    };
    if (Widget* holder = fm.pointerCapture()) {
        for (std::shared_ptr<Widget> w = holder->shared_from_this(); w && w.get() != this; w = w->parent())
            addOnce(w);
    }
    for (const auto& weak : fm.participants) {
        const auto p = weak.lock();
        if (p && dynamic_cast<GestureDetector*>(p.get()))
            addOnce(p);
    }
    fm.setPointerCapture(this);
    for (const auto& w : toCancel) {
        Event cancel(kEventCancel);
        w->onEvent(cancel);
    }
    return window() && window()->focusManager.claimant.lock() == self;
}

void GestureDetector::onUnmount() {
    stopLongPressTimer();
    resetGesture();
}

void GestureDetector::attach(Window* w) {
    if (window() && w && w != window()) {
        stopLongPressTimer();
        resetGesture();
    }
    Widget::attach(w);
}

void GestureDetector::onEvent(Event& e) {
    const std::shared_ptr<Widget> keep = weak_from_this().lock();
    if (e.type == kEventCancel) {
        stopLongPressTimer();
        resetGesture();
        Widget::onEvent(e);
        return;
    }
    if (!isEnabled()) {
        stopLongPressTimer();
        resetGesture();
        return;
    }
    if (e.type == kEventMouseDown && static_cast<MouseEvent&>(e).button == kButtonPrimary) {
        const auto& m = static_cast<const MouseEvent&>(e);
        resetGesture();
        pressX = lastX = m.x;
        pressY = lastY = m.y;
        tracking = true;
        pressTime = now();
        if (window())
            window()->focusManager.addParticipant(this);
        if (longPressTimerEnabled)
            startLongPressTimer();
        e.handled = true;
        Widget::onEvent(e);
        return;
    }
    if (e.type == kEventMouseMove && tracking && !longPressFired) {
        const auto& m = static_cast<const MouseEvent&>(e);
        if (distance(m.x, m.y, pressX, pressY) >= kMoveThreshold)
            moved = true;
        bool reported = false;
        if (moved && onPanUpdate) {
            const float dx = m.x - (panning ? lastX : pressX);
            const float dy = m.y - (panning ? lastY : pressY);
            lastX = m.x;
            lastY = m.y;
            panning = true;
            onPanUpdate(dx, dy);
            reported = true;
        }
        if (moved)
            stopLongPressTimer();
        if (reported) {
            consumeEvent(e);
            return;
        }
        Widget::onEvent(e);
        return;
    }
    if (e.type == kEventMouseUp && static_cast<MouseEvent&>(e).button == kButtonPrimary && tracking) {
        handleRelease(static_cast<MouseEvent&>(e));
        return;
    }
    Widget::onEvent(e);
}

void GestureDetector::handleRelease(MouseEvent& e) {
    stopLongPressTimer();
    const uint64_t t = now();
    if (!moved && !longPressFired && t >= pressTime && t - pressTime >= kLongPressMs)
        reportLongPress();
    tracking = false;
    if (panning) {
        panning = false;
        if (onPanEnd)
            onPanEnd(false);
        consumeEvent(e);
        return;
    }
    if (longPressFired) {
        consumeEvent(e);
        return;
    }
    if (moved || distance(e.x, e.y, pressX, pressY) >= kMoveThreshold) {
        Widget::onEvent(e);
        return;
    }
    const bool doubleTap = lastTapTime != 0 && t >= lastTapTime && t - lastTapTime < kDoubleTapMs &&
                           distance(e.x, e.y, lastTapX, lastTapY) < kMoveThreshold && onDoubleTap;
    lastTapTime = doubleTap ? 0 : t;
    lastTapX = e.x;
    lastTapY = e.y;
    if (doubleTap) {
        onDoubleTap(e.x, e.y);
        consumeEvent(e);
    } else if (onTap) {
        onTap(e.x, e.y);
        consumeEvent(e);
    } else {
        Widget::onEvent(e);
    }
}

}  // namespace lumo
