#include "actions/support/script_host_fakes.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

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

nlohmann::json NativeCallRequest(const NativeCall& call) {
    using nlohmann::json;
    struct Describe {
        json operator()(const OpenCall& c) const {
            return {c.target, c.arguments, {{"admin", c.runAsAdmin}, {"hide", c.hidden}}};
        }
        json operator()(const ScreenshotCall& c) const {
            if (!c.region) {
                return {c.mode};
            }
            return {c.mode, {{"x", c.region->x}, {"y", c.region->y}, {"w", c.region->width}, {"h", c.region->height}}};
        }
        json operator()(const WindowCommandCall& c) const {
            json target = {{"command", c.command}, {"window_handle", c.window}};
            if (c.value) {
                target["value"] = *c.value;
            }
            return json::array({target});
        }
        json operator()(const PostMessageCall& c) const {
            return json::array(
                {{{"window_handle", c.window}, {"message_id", c.message}, {"wparam", c.wParam}, {"lparam", c.lParam}}});
        }
        json operator()(const TrayCommandCall& c) const { return {c.command}; }
        json operator()(const InternalCall& c) const {
            return c.argument ? json{c.command, *c.argument} : json{c.command};
        }
        json operator()(const SelectionTextCall&) const { return json::object(); }
        json operator()(const MouseMoveCall& c) const { return {c.x, c.y}; }
        json operator()(const SendKeysCall& c) const { return {c.keys}; }
        json operator()(const ClickCall& c) const { return {c.button}; }
        json operator()(const GetConfigCall& c) const { return {c.path}; }
        json operator()(const ToggleConfigCall& c) const { return {c.path}; }
        json operator()(const SetConfigCall& c) const { return json::array({c.path, c.value}); }
        json operator()(const AdjustBrightnessCall& c) const { return {c.deltaPercent}; }
        json operator()(const GetClipboardCall&) const { return json::object(); }
        json operator()(const SetClipboardCall& c) const { return {c.text}; }
        json operator()(const QrCodeCall& c) const { return {c.text}; }
        json operator()(const TipsCall& c) const { return {c.text, c.durationMs, c.placement}; }
        json operator()(const TranslateCall& c) const { return {c.key}; }
        json operator()(const Base64Call& c) const { return {c.text}; }
    };
    return {{"method", MethodOf(call)}, {"args", std::visit(Describe{}, call)}};
}

ScriptHost HostFixture::Host() {
    ScriptHost host;
    host.postToUi = [this](ScriptHost::UiTask task) { return ui.Post(std::move(task)); };
    host.nativeActions = [this](const NativeCall& call, ActionContext& context) -> NativeValue {
        const nlohmann::json request = NativeCallRequest(call);
        nativeRequests->push_back(request);
        if (!nativeAnswer) {
            return {};
        }
        const nlohmann::json answer =
            nativeAnswer(request.at("method").get<std::string>(), request.at("args"), context);
        if (answer.value("ok", false) != true) {
            throw std::runtime_error(answer.value("error", std::string()));
        }
        return answer.value("value", nlohmann::json());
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
