#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "lumo/core/batch_update_manager.h"

namespace lumo {

// A change subscription: cancels itself when destroyed. Cancelling twice is harmless.
class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::function<void()> cancelFn) : cancel_(std::move(cancelFn)) {}
    Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, nullptr)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            cancel();
            cancel_ = std::exchange(other.cancel_, nullptr);
        }
        return *this;
    }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    ~Subscription() { cancel(); }

    void cancel() {
        auto fn = std::exchange(cancel_, nullptr);
        if (fn)
            fn();
    }
    bool isEmpty() const { return !cancel_; }

private:
    std::function<void()> cancel_;
};

// Base of every reactive value; must be owned by a shared_ptr.
class RefBase : public std::enable_shared_from_this<RefBase> {
public:
    virtual ~RefBase();
    virtual void notifyListeners() = 0;
    virtual Subscription listenChanges(std::function<void()> onChange) = 0;

    uint64_t key() const { return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(this)); }

    uint64_t version = 0;
    std::weak_ptr<BatchUpdateManager> updateManager;
};

// One value read during a build: a strong reference and its version at the first read.
struct ReadRecord {
    std::shared_ptr<RefBase> value;
    uint64_t version = 0;
};
using ReadList = std::vector<ReadRecord>;

// The calling thread's read list of the current build (null: no tracking). Returns the previous one.
ReadList* setCurrentReadTracker(ReadList* list);
ReadList* currentReadTracker();
// Appends the value to the thread's read list once, with its current version.
void trackRead(RefBase& value);

template <typename T>
class Ref;

template <typename T>
class RefImpl : public RefBase {
public:
    // A new value with the given manager (the process-wide one when null).
    static Ref<T> create(T initial, std::shared_ptr<BatchUpdateManager> manager = nullptr);

    void notifyListeners() override {
        const T copy = value;
        std::vector<uint64_t> ids;
        ids.reserve(listeners.size());
        for (const auto& entry : listeners)
            ids.push_back(entry.first);
        for (uint64_t id : ids) {
            auto it = listeners.find(id);
            if (it == listeners.end())
                continue;
            std::shared_ptr<std::function<void(const T&)>> listener = it->second;
            (*listener)(copy);
        }
    }

    Subscription listenChanges(std::function<void()> onChange) override {
        const uint64_t id = nextListenerId.fetch_add(1);
        listeners[id] =
            std::make_shared<std::function<void(const T&)>>([onChange = std::move(onChange)](const T&) { onChange(); });
        std::shared_ptr<RefBase> self = shared_from_this();
        std::weak_ptr<RefBase> weak = self;
        return Subscription([weak, id] {
            if (auto strong = weak.lock())
                static_cast<RefImpl<T>*>(strong.get())->listeners.erase(id);
        });
    }

    void removeListener(uint64_t id) { listeners.erase(id); }

    T value{};
    std::unordered_map<uint64_t, std::shared_ptr<std::function<void(const T&)>>> listeners;
    std::atomic<uint64_t> nextListenerId{0};
};

// The handle feature code and widgets keep; copies share the value.
template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::shared_ptr<RefImpl<T>> i, std::shared_ptr<BatchUpdateManager> m)
        : impl(std::move(i)), manager(std::move(m)) {}

    // Records the read for the current build and returns the value.
    const T& get() const {
        trackRead(*impl);
        return impl->value;
    }

    // Stores a different value, bumps the version and queues the value with the manager; no listener runs here.
    void set(const T& v) {
        if (v == impl->value)
            return;
        impl->value = v;
        ++impl->version;
        if (manager) {
            impl->updateManager = manager;
            manager->markDirty(impl->key());
        }
    }

    Subscription listenChanges(std::function<void()> onChange) const {
        return impl->listenChanges(std::move(onChange));
    }
    explicit operator bool() const { return impl != nullptr; }

    std::shared_ptr<RefImpl<T>> impl;
    std::shared_ptr<BatchUpdateManager> manager;
};

template <typename T>
Ref<T> RefImpl<T>::create(T initial, std::shared_ptr<BatchUpdateManager> manager) {
    if (!manager)
        manager = BatchUpdateManager::global();
    auto impl = std::make_shared<RefImpl<T>>();
    impl->value = std::move(initial);
    impl->updateManager = manager;
    return Ref<T>(std::move(impl), std::move(manager));
}

}  // namespace lumo
