#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "base/recursive_mutex.h"
#include "lumo/core/easing.h"
#include "lumo/core/frame_clock.h"

namespace lumo {

class AnimationTicker;
class FrameRequests;
class Window;

enum class AnimationStatus : int { Idle = 0, Running = 1, Paused = 2, Completed = 3 };

// Duration and easing handed to popovers and dialogs.
struct AnimationOptions {
    int32_t durationMs = 150;
    Easing easing{Curve::easeOutCubic};
};

// The window (or other owner) whose frames advance a controller, and the ticker that holds the owner's
// running controllers. Windows set them while they run frames and tasks, so controllers started from their
// widgets are ticked by that window, under its lock, and read the window's clock (null: the clock in force).
const void* currentAnimationOwner();
// Null outside every scope.
AnimationTicker* currentAnimationTicker();
class AnimationOwnerScope {
public:
    AnimationOwnerScope(const void* owner, AnimationTicker& ticker, const base::SteadyClock* clock = nullptr);
    ~AnimationOwnerScope();
    AnimationOwnerScope(const AnimationOwnerScope&) = delete;
    AnimationOwnerScope& operator=(const AnimationOwnerScope&) = delete;

private:
    const void* previous_;
    AnimationTicker* previousTicker_;
    FrameClockScope clock_;
};

// A timed run of progress from 0 to 1, shaped by an easing, reporting each value to callbacks.
class AnimationController {
public:
    // Shared liveness: the ticker and cancellations hold it weakly. Its mutex is held while the controller is
    // updated and while it is destroyed, so an update never overlaps the destruction.
    struct Lifetime {
        base::RecursiveMutex mutex;
        std::atomic<bool> alive{true};
    };

    explicit AnimationController(int durationMs);
    ~AnimationController();
    AnimationController(const AnimationController&) = delete;
    AnimationController& operator=(const AnimationController&) = delete;

    // Starts from 0 on the ticker of the scope in force (else the one it was bound to) and asks the owner's
    // frames to come; without either ticker nothing advances it.
    void start();
    void stop();
    // Makes the window's frames tick it: the window becomes its owner and the window's ticker its ticker.
    void runOnFramesOf(const Window& window);
    void setEasing(Easing e) { easing = std::move(e); }
    void setOnValue(std::function<void(float)> f) { onValue = std::move(f); }
    void setOnStatus(std::function<void(AnimationStatus)> f) { onStatus = std::move(f); }
    void addListener(std::function<void(float)> f) { listeners.push_back(std::move(f)); }
    // Stops the controller while it is alive; a no-op afterwards.
    std::function<void()> cancellation();
    // Makes the window, while the controller is alive and has no owner, its owner: from then on that window's
    // frames (and no other window's) tick it, on the thread that draws the window.
    std::function<void(const Window&)> frameBinder();
    // Advances a running controller to the frame clock's time (the ticker calls it).
    void update();
    bool isRunning() const { return status == AnimationStatus::Running; }

    int32_t durationMs;
    Easing easing{Curve::easeInOut};
    bool repeat = false;
    AnimationStatus status = AnimationStatus::Idle;
    float progress = 0.0f;
    float value = 0.0f;
    float elapsedMs = 0.0f;
    int64_t startTime = 0;
    std::function<void(float)> onValue;
    std::function<void(AnimationStatus)> onStatus;
    std::vector<std::function<void(float)>> listeners;
    std::shared_ptr<Lifetime> lifetime;
    // The owner whose frames tick this controller; null: whichever thread drives the unowned controllers.
    const void* owner = nullptr;
    // The ticker that runs it (a window's, set by the scope at the start or by a widget binding it).
    std::weak_ptr<AnimationTicker> ticker;

private:
    void setStatus(AnimationStatus s);
    void applyValue();
};

// The list of running controllers of the windows that share it (an application's; a window made alone has
// one of its own). Each window ticks its own controllers (those whose owner it is) from its render thread
// under its own frame lock; unowned controllers are ticked by the primary driving thread (frame_request.h).
class AnimationTicker : public std::enable_shared_from_this<AnimationTicker> {
public:
    // `frames`: where a started controller asks for its owner's frames (null: nowhere).
    explicit AnimationTicker(std::shared_ptr<FrameRequests> frames = nullptr);

    // Keeps a fire-and-forget controller alive until it finishes.
    void add(std::shared_ptr<AnimationController> controller);
    // One frame step for the controllers of `owner`. dtSeconds is informational: controllers read the clock.
    void tick(float dtSeconds, const void* owner = nullptr);
    // Drops every controller of an owner that goes away.
    void forgetOwner(const void* owner);
    size_t activeCount();
    // Whether a controller of `owner` is running: its frames must keep coming until none is.
    bool hasRunning(const void* owner);

    void registerController(AnimationController* c);
    void unregisterController(AnimationController* c);
    // Wakes the thread that drives the owner's frames (null owner: every one); any thread.
    void requestFrameFor(const void* owner);

private:
    struct Entry {
        AnimationController* controller;
        std::weak_ptr<AnimationController::Lifetime> lifetime;
        const void* owner;
    };
    std::shared_ptr<FrameRequests> frames_;
    std::mutex mutex_;
    std::vector<Entry> active_;
    std::vector<std::shared_ptr<AnimationController>> keepAlive_;
};

// A float that glides to new targets.
template <typename T>
class AnimatedValue;

template <>
class AnimatedValue<float> {
public:
    AnimatedValue(const float& initial, int durationMs);
    ~AnimatedValue();
    AnimatedValue(const AnimatedValue&) = delete;
    AnimatedValue& operator=(const AnimatedValue&) = delete;

    void setListener(std::function<void(const float&)> l) { listener = std::move(l); }
    void animateTo(float t);
    void setImmediately(float t);

    float current;
    float target;
    AnimationController controller;
    float from;
    float to;
    std::function<void(const float&)> listener;
};

// Calls callback once, delayMs later, on the frames of the scope in force (nothing outside every scope).
void animateDelayed(int delayMs, std::function<void()> callback);

}  // namespace lumo
