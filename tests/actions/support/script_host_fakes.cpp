#include "actions/support/script_host_fakes.h"

#include <algorithm>

#include <asio/post.hpp>

namespace quorv::testing {

bool FakeUiThread::Post(std::function<void()> task) {
    if (!task) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock_);
        if (closed_) {
            return false;
        }
        tasks_.push_back(std::move(task));
    }
    wake_.notify_all();
    return true;
}

void FakeUiThread::Close() {
    std::lock_guard<std::mutex> guard(lock_);
    closed_ = true;
    tasks_.clear();
}

void FakeUiThread::Wake() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++wakeups_;
    }
    wake_.notify_all();
}

bool FakeUiThread::WaitWithoutRunning(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    std::unique_lock<std::mutex> held(lock_);
    while (true) {
        const std::uint64_t seenWakeups = wakeups_;
        const std::size_t seenTasks = tasks_.size();
        held.unlock();
        if (condition()) {
            return true;
        }
        held.lock();
        if (!wake_.wait_until(held, deadline, [&] { return wakeups_ != seenWakeups || tasks_.size() != seenTasks; })) {
            held.unlock();
            return condition();
        }
    }
}

std::size_t FakeUiThread::QueuedCount() {
    std::lock_guard<std::mutex> guard(lock_);
    return tasks_.size();
}

void FakeUiThread::RunPending() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard<std::mutex> guard(lock_);
        batch.swap(tasks_);
    }
    for (auto& task : batch) {
        task();
    }
}

bool FakeUiThread::RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds guard) {
    const auto deadline = std::chrono::steady_clock::now() + guard;
    while (true) {
        RunPending();
        if (condition()) {
            return true;
        }
        std::unique_lock<std::mutex> held(lock_);
        const std::uint64_t seen = wakeups_;
        if (!wake_.wait_until(held, deadline, [this, seen] { return !tasks_.empty() || wakeups_ != seen; })) {
            held.unlock();
            RunPending();
            return condition();
        }
    }
}

struct ManualTimers::Entry final : ActionTimer {
    asio::io_context* loop = nullptr;
    std::chrono::milliseconds due{0};
    std::function<void()> onExpired;
    bool done = false;
    ManualTimers* owner = nullptr;

    void Cancel() override {
        std::function<void()> dropped;
        {
            std::lock_guard<std::mutex> guard(owner->lock_);
            done = true;
            dropped = std::move(onExpired);
            onExpired = nullptr;
        }
        owner->Changed();
    }
};

void ManualTimers::Changed() {
    if (onChange) {
        onChange();
    }
}

std::shared_ptr<ActionTimer> ManualTimers::Start(asio::io_context& loop, std::chrono::milliseconds delay,
                                                 std::function<void()> onExpired) {
    auto entry = std::make_shared<Entry>();
    entry->loop = &loop;
    entry->onExpired = std::move(onExpired);
    entry->owner = this;
    {
        std::lock_guard<std::mutex> guard(lock_);
        entry->due = now_ + delay;
        entries_.push_back(entry);
        delays_.push_back(delay);
    }
    if (delay <= std::chrono::milliseconds(0)) {
        Advance(std::chrono::milliseconds(0));
    }
    Changed();
    return entry;
}

void ManualTimers::Advance(std::chrono::milliseconds step) {
    std::vector<std::pair<asio::io_context*, std::function<void()>>> fired;
    {
        std::lock_guard<std::mutex> guard(lock_);
        now_ += step;
        std::stable_sort(entries_.begin(), entries_.end(),
                         [](const auto& a, const auto& b) { return a->due < b->due; });
        for (auto& entry : entries_) {
            if (!entry->done && entry->due <= now_) {
                entry->done = true;
                fired.emplace_back(entry->loop, std::move(entry->onExpired));
                entry->onExpired = nullptr;
            }
        }
        std::erase_if(entries_, [](const auto& entry) { return entry->done; });
    }
    for (auto& [loop, callback] : fired) {
        asio::post(*loop, [this, callback = std::move(callback)] {
            if (callback) {
                callback();
            }
            Changed();
        });
    }
}

std::size_t ManualTimers::Pending() {
    std::lock_guard<std::mutex> guard(lock_);
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const auto& entry) { return !entry->done; }));
}

std::vector<std::chrono::milliseconds> ManualTimers::ArmedDelays() {
    std::lock_guard<std::mutex> guard(lock_);
    return delays_;
}

std::function<void(bool, std::string)> Outcomes::Callback() {
    return [outcomes = outcomes_](bool ok, std::string message) { outcomes->push_back({ok, std::move(message)}); };
}

ScriptHost HostFixture::Host() {
    ScriptHost host;
    host.postToUi = [this](ScriptHost::UiTask task) { return ui.Post(std::move(task)); };
    host.nativeActions = [this](const std::string& method, const nlohmann::json& args, ActionContext& context) {
        nativeRequests->push_back({{"method", method}, {"args", args}});
        if (nativeAnswer) {
            return nativeAnswer(method, args, context);
        }
        return nlohmann::json{{"ok", true}, {"value", nullptr}};
    };
    host.runtimeApi = [this](const nlohmann::json& request, std::weak_ptr<int>, ScriptHost::ReplyCallback reply) {
        apiRequests->push_back(request);
        if (apiAnswer) {
            apiAnswer(request, std::move(reply));
        } else {
            reply({{"ok", true}, {"value", nullptr}});
        }
    };
    host.scheduleStarted = [this](const std::string& id) { scheduleEvents.push_back("started " + id); };
    host.scheduleCompleted = [this](const std::string& id, bool ok, const std::string& message) {
        scheduleEvents.push_back("completed " + id + (ok ? " ok" : " failed: " + message));
    };
    timers->onChange = [this] { ui.Wake(); };
    host.timers = timers;
    return host;
}

}  // namespace quorv::testing
