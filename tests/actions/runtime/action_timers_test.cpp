// The runner's steady-clock timers: they wait on a thread of their own and run their callbacks
// on the loop they were armed for.
#include "actions/runtime/action_timers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "app/runtime/workers.h"

namespace quorv {
namespace {

// Records callbacks of the loop's thread and lets the test wait for them with a deadline.
class TimerCallbackLog {
public:
    void Record(int which) {
        std::lock_guard<std::mutex> hold(lock_);
        fired_.push_back(which);
        firedOn_.push_back(std::this_thread::get_id());
        changed_.notify_all();
    }
    bool WaitForCount(std::size_t count) {
        std::unique_lock<std::mutex> hold(lock_);
        return changed_.wait_for(hold, std::chrono::seconds(20), [&] { return fired_.size() >= count; });
    }
    std::vector<int> Fired() {
        std::lock_guard<std::mutex> hold(lock_);
        return fired_;
    }
    std::vector<std::thread::id> FiredOn() {
        std::lock_guard<std::mutex> hold(lock_);
        return firedOn_;
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    std::vector<int> fired_;
    std::vector<std::thread::id> firedOn_;
};

// Runs a task on the worker and waits for it to finish.
void RunOnWorker(IoWorker& worker, const std::function<void()>& task) {
    std::mutex lock;
    std::condition_variable done;
    bool finished = false;
    worker.Post([&] {
        task();
        std::lock_guard<std::mutex> hold(lock);
        finished = true;
        done.notify_all();
    });
    std::unique_lock<std::mutex> hold(lock);
    ASSERT_TRUE(done.wait_for(hold, std::chrono::seconds(20), [&] { return finished; }));
}

TEST(SteadyActionTimersTest, FireOnTheLoopThreadInOrderAndNeverAfterCancel) {
    IoWorker loop("Timer loop");
    ASSERT_TRUE(loop.Start());
    std::thread::id loopThread;
    RunOnWorker(loop, [&] { loopThread = std::this_thread::get_id(); });

    std::shared_ptr<ActionTimers> timers = MakeSteadyActionTimers();
    TimerCallbackLog log;
    std::shared_ptr<ActionTimer> cancelled;
    std::shared_ptr<ActionTimer> later;
    std::shared_ptr<ActionTimer> first;
    std::chrono::steady_clock::time_point laterStarted;
    std::chrono::steady_clock::time_point firstStarted;
    RunOnWorker(loop, [&] {
        // Due at once, cancelled at once: whatever its thread has done with it, it never runs.
        cancelled = timers->Start(loop.Context(), std::chrono::milliseconds(0), [&] { log.Record(0); });
        cancelled->Cancel();
        // Started first, due later.
        laterStarted = std::chrono::steady_clock::now();
        later = timers->Start(loop.Context(), std::chrono::milliseconds(200), [&] { log.Record(2); });
        first = timers->Start(loop.Context(), std::chrono::milliseconds(1), [&] { log.Record(1); });
        firstStarted = std::chrono::steady_clock::now();
    });
    ASSERT_TRUE(log.WaitForCount(2));
    for (const std::thread::id thread : log.FiredOn()) {
        EXPECT_EQ(thread, loopThread);
    }
    // The order of their due times: the later timer's is 200 ms after its start, the first's 1 ms after its
    // own, which a loaded machine can delay past the other's (then the order says nothing).
    if (firstStarted + std::chrono::milliseconds(1) >= laterStarted + std::chrono::milliseconds(200)) {
        GTEST_SKIP() << "the worker was held for 200 ms between the two starts";
    }
    EXPECT_EQ(log.Fired(), (std::vector<int>{1, 2}));
    loop.Stop();
}

TEST(SteadyActionTimersTest, ReleasingTheTimersEndsLongWaitsWithoutRunningThem) {
    IoWorker loop("Timer loop");
    ASSERT_TRUE(loop.Start());
    std::shared_ptr<ActionTimers> timers = MakeSteadyActionTimers();
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    std::atomic<bool> ran{false};
    std::shared_ptr<ActionTimer> waiting;
    RunOnWorker(
        loop, [&] { waiting = timers->Start(loop.Context(), std::chrono::minutes(2), [&ran, held] { ran = true; }); });
    held.reset();
    // Dropped without a cancel: neither the timer nor the object that made it keeps its thread
    // waiting for two minutes, and the callback is released unrun.
    RunOnWorker(loop, [&] {
        waiting.reset();
        timers.reset();
    });
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(ran.load());
    loop.Stop();
}

}  // namespace
}  // namespace quorv
