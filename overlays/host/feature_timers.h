#pragma once
// A feature window's named timers. A timer is known by its name ("hold", "theme"); it ticks every period
// from its start until it is stopped, started again with another period, or all stop (the window's
// teardown). The system timers behind the names are the backend's; their expiry comes back to fire().
// UI thread only.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

class FeatureTimers {
public:
    // The system timers: arm sets (or resets) the timer of that id; false when it cannot be had.
    class Backend {
    public:
        virtual ~Backend() = default;
        virtual bool arm(std::uintptr_t id, unsigned milliseconds) = 0;
        virtual void kill(std::uintptr_t id) = 0;
    };
    using Tick = std::function<void()>;

    explicit FeatureTimers(Backend& backend) : backend_(&backend) {}

    // Starts (or restarts) the named timer. False when the backend cannot arm it; it is stopped then.
    bool start(std::string_view name, unsigned milliseconds, Tick tick);
    // Nothing for a timer that is not running.
    void stop(std::string_view name);
    void stopAll();
    bool running(std::string_view name) const;
    // The backend's expiry of the timer with the id: runs its tick. False for an id that is not running.
    bool fire(std::uintptr_t id);

    // For tests: another backend (the running timers are stopped on the old one first).
    void setBackend(Backend& backend);

private:
    struct Timer {
        std::string name;
        bool running = false;
        Tick tick;
    };
    // The timer's slot; its id is its place plus one, kept for the object's life.
    Timer& slot(std::string_view name);
    const Timer* find(std::string_view name) const;
    static std::uintptr_t idOf(std::size_t index) { return index + 1; }

    Backend* backend_;
    std::vector<Timer> timers_;
};

}  // namespace quorv
