#include "lumo/core/animation.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/frame_clock.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/widget.h"
#include "lumo/core/window.h"

namespace lumo {

namespace {
thread_local const void* currentOwner = nullptr;
thread_local AnimationTicker* currentTicker = nullptr;
}  // namespace

const void* currentAnimationOwner() {
    return currentOwner;
}

AnimationTicker* currentAnimationTicker() {
    return currentTicker;
}

AnimationOwnerScope::AnimationOwnerScope(const void* owner, AnimationTicker& ticker, const base::SteadyClock* clock)
    : previous_(currentOwner), previousTicker_(currentTicker), clock_(clock) {
    currentOwner = owner;
    currentTicker = &ticker;
}

AnimationOwnerScope::~AnimationOwnerScope() {
    currentOwner = previous_;
    currentTicker = previousTicker_;
}

// ---- controller ----

AnimationController::AnimationController(int duration) : durationMs(duration), lifetime(std::make_shared<Lifetime>()) {}

AnimationController::~AnimationController() {
    std::shared_ptr<Lifetime> life = lifetime;
    {
        // Waits for an update running on another thread; re-entrant for a callback destroying its controller.
        std::lock_guard<std::recursive_mutex> lock(life->mutex);
        life->alive.exchange(false);
    }
    if (auto running = ticker.lock())
        running->unregisterController(this);
}

void AnimationController::setStatus(AnimationStatus s) {
    status = s;
    if (onStatus) {
        auto callback = onStatus;
        callback(s);
    }
}

void AnimationController::start() {
    startTime = frameClockNow();
    progress = 0;
    value = 0;
    elapsedMs = 0;
    // A scope's owner comes with its ticker; a scope without an owner lends its ticker only to a controller
    // that has none (one bound to a widget keeps its window's).
    AnimationTicker* scopedTicker = currentAnimationTicker();
    const void* scopedOwner = currentAnimationOwner();
    if (scopedOwner)
        owner = scopedOwner;
    if (scopedTicker && (scopedOwner || ticker.expired())) {
        if (auto previous = ticker.lock(); previous && previous.get() != scopedTicker)
            previous->unregisterController(this);
        ticker = scopedTicker->weak_from_this();
    }
    std::shared_ptr<Lifetime> life = lifetime;
    setStatus(AnimationStatus::Running);
    if (!life->alive)
        return;
    if (auto running = ticker.lock()) {
        running->registerController(this);
        running->requestFrameFor(owner);  // a render thread with nothing to do sleeps until asked
    }
}

void AnimationController::stop() {
    if (status == AnimationStatus::Idle)
        return;
    std::shared_ptr<Lifetime> life = lifetime;
    setStatus(AnimationStatus::Idle);
    if (!life->alive)
        return;
    if (auto running = ticker.lock())
        running->unregisterController(this);
}

void AnimationController::runOnFramesOf(const Window& window) {
    owner = &window;
    ticker = window.options.animations;
}

std::function<void(const Window&)> AnimationController::frameBinder() {
    std::weak_ptr<Lifetime> weak = lifetime;
    AnimationController* self = this;
    return [weak, self](const Window& window) {
        auto life = weak.lock();
        if (!life)
            return;
        std::lock_guard<std::recursive_mutex> lock(life->mutex);
        if (!life->alive || self->owner != nullptr)
            return;
        // A running controller moves to the window's frames at once: left unowned, whichever window's thread
        // drives the unowned controllers would update it, beside the thread that draws its widget.
        const bool running = self->status == AnimationStatus::Running;
        if (auto previous = self->ticker.lock(); running && previous)
            previous->unregisterController(self);
        self->runOnFramesOf(window);
        if (auto next = self->ticker.lock(); running && next) {
            next->registerController(self);
            next->requestFrameFor(self->owner);
        }
    };
}

std::function<void()> AnimationController::cancellation() {
    std::weak_ptr<Lifetime> weak = lifetime;
    AnimationController* self = this;
    return [weak, self] {
        auto life = weak.lock();
        if (!life)
            return;
        std::lock_guard<std::recursive_mutex> lock(life->mutex);
        if (life->alive)
            self->stop();
    };
}

void AnimationController::applyValue() {
    std::shared_ptr<Lifetime> life = lifetime;
    const float t = std::clamp(progress, 0.0f, 1.0f);
    value = easing.transform(t);
    const float v = value;
    auto valueCallback = onValue;
    auto copies = listeners;
    if (valueCallback)
        valueCallback(v);
    for (const auto& l : copies) {
        if (!life->alive)
            return;
        if (l)
            l(v);
    }
}

void AnimationController::update() {
    if (status != AnimationStatus::Running)
        return;
    std::shared_ptr<Lifetime> life = lifetime;
    auto complete = [&] {
        setStatus(AnimationStatus::Completed);
        if (life->alive)
            applyValue();
    };
    if (durationMs <= 0) {
        progress = 1;
        complete();
        return;
    }
    elapsedMs = std::max(0.0f, static_cast<float>(static_cast<double>(frameClockNow() - startTime) / 1e6));
    const float c = elapsedMs / static_cast<float>(durationMs);
    if (repeat) {
        progress = c - std::floor(c);
    } else if (c >= 1) {
        progress = 1;
        complete();
        return;
    } else {
        progress = c;
    }
    applyValue();
}

// ---- ticker ----

AnimationTicker::AnimationTicker(std::shared_ptr<FrameRequests> frames) : frames_(std::move(frames)) {}

void AnimationTicker::requestFrameFor(const void* owner) {
    if (frames_)
        frames_->requestFrameFor(owner);
}

void AnimationTicker::registerController(AnimationController* c) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto& e : active_) {
        if (e.controller == c) {
            e.lifetime = c->lifetime;
            e.owner = c->owner;
            return;
        }
    }
    active_.push_back({c, c->lifetime, c->owner});
}

void AnimationTicker::unregisterController(AnimationController* c) {
    std::lock_guard<std::mutex> lock(mutex_);
    active_.erase(std::remove_if(active_.begin(), active_.end(), [c](const Entry& e) { return e.controller == c; }),
                  active_.end());
}

void AnimationTicker::add(std::shared_ptr<AnimationController> controller) {
    if (!controller)
        return;
    std::lock_guard<std::mutex> lock(mutex_);
    keepAlive_.push_back(std::move(controller));
}

void AnimationTicker::tick(float, const void* owner) {
    std::vector<Entry> copy;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& e : active_) {
            if (e.owner == owner)
                copy.push_back(e);
        }
    }
    for (const auto& e : copy) {
        auto life = e.lifetime.lock();
        if (!life)
            continue;
        std::lock_guard<std::recursive_mutex> guard(life->mutex);
        if (life->alive)
            e.controller->update();
    }
    std::vector<std::shared_ptr<AnimationController>> finished;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        active_.erase(std::remove_if(active_.begin(), active_.end(),
                                     [](const Entry& e) {
                                         auto life = e.lifetime.lock();
                                         if (!life || !life->alive)
                                             return true;
                                         const auto s = e.controller->status;
                                         return s == AnimationStatus::Idle || s == AnimationStatus::Completed;
                                     }),
                      active_.end());
        auto it = std::stable_partition(keepAlive_.begin(), keepAlive_.end(), [](const auto& c) {
            return c->status != AnimationStatus::Idle && c->status != AnimationStatus::Completed;
        });
        finished.assign(std::make_move_iterator(it), std::make_move_iterator(keepAlive_.end()));
        keepAlive_.erase(it, keepAlive_.end());
    }
    // Destroyed outside the mutex: a controller's destructor unregisters itself.
    finished.clear();
}

void AnimationTicker::forgetOwner(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    active_.erase(std::remove_if(active_.begin(), active_.end(), [owner](const Entry& e) { return e.owner == owner; }),
                  active_.end());
}

bool AnimationTicker::hasRunning(const void* owner) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& e : active_) {
        if (e.owner != owner)
            continue;
        auto life = e.lifetime.lock();
        if (life && life->alive && e.controller->status == AnimationStatus::Running)
            return true;
    }
    return false;
}

size_t AnimationTicker::activeCount() {
    std::lock_guard<std::mutex> lock(mutex_);
    return active_.size();
}

// ---- animated value ----

AnimatedValue<float>::AnimatedValue(const float& initial, int durationMs)
    : current(initial), target(initial), controller(durationMs), from(initial), to(initial) {
    controller.setOnValue([this](float v) {
        current = from + (to - from) * v;
        if (listener)
            listener(current);
    });
}

AnimatedValue<float>::~AnimatedValue() = default;

void AnimatedValue<float>::animateTo(float t) {
    if (controller.isRunning())
        controller.stop();
    from = current;
    to = t;
    target = t;
    controller.start();
}

void AnimatedValue<float>::setImmediately(float t) {
    controller.stop();
    current = target = from = to = t;
}

void animateDelayed(int delayMs, std::function<void()> callback) {
    auto controller = std::make_shared<AnimationController>(delayMs);
    controller->setOnStatus([callback = std::move(callback)](AnimationStatus s) {
        if (s == AnimationStatus::Completed && callback)
            callback();
    });
    controller->start();
    if (auto running = controller->ticker.lock())
        running->add(controller);
}

// ---- widget binding ----

Widget* Widget::bindAnimation(AnimationController& controller) {
    if (window_ && !controller.owner)
        controller.runOnFramesOf(*window_);
    animationCancellers_.push_back(controller.cancellation());
    animationFrameBinders_.push_back(controller.frameBinder());
    return this;
}

}  // namespace lumo
