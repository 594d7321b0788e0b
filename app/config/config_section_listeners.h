#pragma once
// Who hears of a change of the configuration: each listener names the top-level sections it reads
// and is told of a change of any of them once, with the changed ones among them. Listeners may be
// added and removed on any thread; the store tells them on the UI thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace quorv {

// Names of top-level sections of the configuration.
using ConfigSections = std::vector<std::string>;

class ConfigSectionListeners {
public:
    using Listener = std::function<void(const ConfigSections& changed)>;

    // Keeps a listener registered while it lives; dropping or resetting it removes the listener, after
    // which it is never called again (a notification running at that moment on another thread may
    // still finish its call).
    class Subscription {
    public:
        Subscription() = default;
        Subscription(Subscription&& other) noexcept;
        Subscription& operator=(Subscription&& other) noexcept;
        Subscription(const Subscription&) = delete;
        Subscription& operator=(const Subscription&) = delete;
        ~Subscription();

        void Reset();
        bool Active() const { return owner_ != nullptr; }

    private:
        friend class ConfigSectionListeners;
        Subscription(ConfigSectionListeners* owner, std::uint64_t id) : owner_(owner), id_(id) {}

        ConfigSectionListeners* owner_ = nullptr;
        std::uint64_t id_ = 0;
    };

    ConfigSectionListeners() = default;
    ConfigSectionListeners(const ConfigSectionListeners&) = delete;
    ConfigSectionListeners& operator=(const ConfigSectionListeners&) = delete;

    // The listeners outlive none of their subscriptions.
    [[nodiscard]] Subscription Listen(ConfigSections sections, Listener listener);

    // Calls every listener of at least one of `changed`, in the order they were added, with the
    // changed sections it listens to (in the order of `changed`). A listener that throws is logged
    // and the others are still told.
    void Notify(const ConfigSections& changed) const;

private:
    struct Entry {
        std::uint64_t id = 0;
        ConfigSections sections;
        Listener listener;
        bool removed = false;
    };

    void Remove(std::uint64_t id);

    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<Entry>> entries_;
    std::uint64_t nextId_ = 1;
};

using ConfigSubscription = ConfigSectionListeners::Subscription;

}  // namespace quorv
