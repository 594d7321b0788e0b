#pragma once
// Stand-ins for what the action runner needs of the program: a UI thread that the test drives,
// timers whose time the test moves, and recording dispatchers.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "actions/runtime/action_timers.h"
#include "actions/runtime/script_host.h"

namespace quorv::testing {

// The test thread plays the UI thread: tasks posted to it run only inside RunUntil.
class FakeUiThread {
public:
    bool Post(std::function<void()> task);
    // Runs posted tasks until the condition holds; false when it still does not hold after a
    // generous real-time guard (a hung test fails instead of blocking the suite).
    bool RunUntil(const std::function<bool()>& condition, std::chrono::milliseconds guard = std::chrono::seconds(20));
    // Waits until the condition holds without running any task; false after the guard.
    bool WaitWithoutRunning(const std::function<bool()>& condition,
                            std::chrono::milliseconds guard = std::chrono::seconds(20));
    std::size_t QueuedCount();
    // Runs what is queued now, without waiting.
    void RunPending();
    // Stops accepting tasks (as after the dispatch window is gone).
    void Close();
    // Makes a waiting RunUntil look at its condition again (state changed on another thread).
    void Wake();

private:
    std::mutex lock_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    bool closed_ = false;
    std::uint64_t wakeups_ = 0;
};

// Timers that fire only when the test moves time forward. Expired callbacks are posted to the
// loop they were armed on.
class ManualTimers final : public ActionTimers {
public:
    std::shared_ptr<ActionTimer> Start(asio::io_context& loop, std::chrono::milliseconds delay,
                                       std::function<void()> onExpired) override;
    void Advance(std::chrono::milliseconds step);
    // Timers armed and not yet fired or cancelled.
    std::size_t Pending();
    // The delays of every timer armed so far, in arming order.
    std::vector<std::chrono::milliseconds> ArmedDelays();

    // Called whenever a timer is armed, cancelled or fired.
    std::function<void()> onChange;

private:
    void Changed();

    struct Entry;
    std::mutex lock_;
    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Entry>> entries_;
    std::vector<std::chrono::milliseconds> delays_;
};

// One completion as the runner reported it.
struct Outcome {
    bool ok = false;
    std::string message;
};

// Collects completions on the UI thread.
class Outcomes {
public:
    std::function<void(bool, std::string)> Callback();
    std::size_t Count() const { return outcomes_->size(); }
    const Outcome& operator[](std::size_t index) const { return outcomes_->at(index); }

private:
    std::shared_ptr<std::vector<Outcome>> outcomes_ = std::make_shared<std::vector<Outcome>>();
};

// A built-in call as the request {"method", "args"} that describes it to a test: the method name and
// the call's arguments in order (a screenshot's region as {"x", "y", "w", "h"}, a window command's
// {"command", "window_handle", "value"}, a message post's {"window_handle", "message_id", "wparam",
// "lparam"}, open's options {"admin", "hide"}).
nlohmann::json NativeCallRequest(const NativeCall& call);

// A host whose UI thread is `ui`, whose timers are `timers` and whose built-in commands record every
// call (as NativeCallRequest) and answer through `nativeAnswer` (by default {"ok": true, "value":
// null}; {"ok": false, "error": text} raises the text).
struct HostFixture {
    FakeUiThread ui;
    std::shared_ptr<ManualTimers> timers = std::make_shared<ManualTimers>();
    std::shared_ptr<std::vector<nlohmann::json>> nativeRequests = std::make_shared<std::vector<nlohmann::json>>();
    std::shared_ptr<std::vector<nlohmann::json>> apiRequests = std::make_shared<std::vector<nlohmann::json>>();
    std::function<nlohmann::json(const std::string&, const nlohmann::json&, ActionContext&)> nativeAnswer;
    std::function<void(const nlohmann::json&, ScriptHost::ReplyCallback)> apiAnswer;
    std::vector<std::string> scheduleEvents;

    ScriptHost Host();
};

}  // namespace quorv::testing
