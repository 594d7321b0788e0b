#include "overlays/host/feature_timers.h"

#include <utility>

namespace quorv {

FeatureTimers::Timer& FeatureTimers::slot(std::string_view name) {
    for (Timer& timer : timers_) {
        if (timer.name == name) {
            return timer;
        }
    }
    timers_.push_back({std::string(name), false, {}});
    return timers_.back();
}

const FeatureTimers::Timer* FeatureTimers::find(std::string_view name) const {
    for (const Timer& timer : timers_) {
        if (timer.name == name) {
            return &timer;
        }
    }
    return nullptr;
}

bool FeatureTimers::start(std::string_view name, unsigned milliseconds, Tick tick) {
    Timer& timer = slot(name);
    const std::uintptr_t id = idOf(static_cast<std::size_t>(&timer - timers_.data()));
    timer.tick = std::move(tick);
    timer.running = backend_->arm(id, milliseconds);
    if (!timer.running) {
        backend_->kill(id);
        timer.tick = nullptr;
    }
    return timer.running;
}

void FeatureTimers::stop(std::string_view name) {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& timer = timers_[i];
        if (timer.name == name && timer.running) {
            backend_->kill(idOf(i));
            timer.running = false;
            timer.tick = nullptr;
        }
    }
}

void FeatureTimers::stopAll() {
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        if (timers_[i].running) {
            backend_->kill(idOf(i));
            timers_[i].running = false;
            timers_[i].tick = nullptr;
        }
    }
}

bool FeatureTimers::running(std::string_view name) const {
    const Timer* timer = find(name);
    return timer != nullptr && timer->running;
}

bool FeatureTimers::fire(std::uintptr_t id) {
    if (id == 0 || id > timers_.size() || !timers_[id - 1].running) {
        return false;
    }
    // A copy: the tick may stop or restart its own timer.
    const Tick tick = timers_[id - 1].tick;
    if (tick) {
        tick();
    }
    return true;
}

void FeatureTimers::setBackend(Backend& backend) {
    stopAll();
    backend_ = &backend;
}

}  // namespace quorv
