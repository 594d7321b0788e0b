#include "app/util/serial_task_queue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime/workers.h"

namespace quorv {
namespace {

// An executor that keeps jobs until the test runs them, so ordering is observable.
struct ManualExecutor {
    std::vector<std::function<void()>> jobs;
    bool accept = true;
    SerialTaskQueue::Executor Make() {
        return [this](std::function<void()> job) {
            if (!accept)
                return false;
            jobs.push_back(std::move(job));
            return true;
        };
    }
    void RunOne() {
        auto job = std::move(jobs.front());
        jobs.erase(jobs.begin());
        job();
    }
};

TEST(SerialTaskQueueTest, TasksRunOneAfterAnotherInOrder) {
    ManualExecutor exec;
    SerialTaskQueue queue(exec.Make());
    std::vector<std::string> log;
    for (const char* name : {"a", "b", "c", "d"}) {
        EXPECT_TRUE(queue.Enqueue([&log, name] { log.push_back(name); }, nullptr));
    }
    // Only one job is ever handed over at a time.
    ASSERT_EQ(exec.jobs.size(), 1u);
    while (!exec.jobs.empty()) {
        EXPECT_EQ(exec.jobs.size(), 1u);
        exec.RunOne();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c", "d"}));
}

TEST(SerialTaskQueueTest, RefusingExecutorCancelsOnTheCallersThread) {
    ManualExecutor exec;
    exec.accept = false;
    SerialTaskQueue queue(exec.Make());
    int cancelled = 0;
    bool ran = false;
    EXPECT_TRUE(queue.Enqueue([&] { ran = true; }, [&] { ++cancelled; }));
    EXPECT_EQ(cancelled, 1);
    EXPECT_TRUE(queue.Enqueue([&] { ran = true; }, [&] { ++cancelled; }));
    EXPECT_EQ(cancelled, 2);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(queue.Enqueue(nullptr, [&] { ++cancelled; }));
    EXPECT_EQ(cancelled, 2);
}

TEST(SerialTaskQueueTest, StopCancelsPendingInOrderAndRefusesLaterTasks) {
    ManualExecutor exec;
    SerialTaskQueue queue(exec.Make());
    std::vector<std::string> log;
    queue.Enqueue([&] { log.push_back("first ran"); }, [&] { log.push_back("first cancelled"); });
    queue.Enqueue([&] { log.push_back("b ran"); }, [&] { log.push_back("b cancelled"); });
    queue.Enqueue([&] { log.push_back("c ran"); }, [&] { log.push_back("c cancelled"); });
    queue.Stop();
    EXPECT_TRUE(queue.IsStopped());
    EXPECT_EQ(log, (std::vector<std::string>{"b cancelled", "c cancelled"}));
    // The job already handed over still runs, then ends the loop.
    exec.RunOne();
    EXPECT_TRUE(exec.jobs.empty());
    bool called = false;
    EXPECT_FALSE(queue.Enqueue([&] { called = true; }, [&] { called = true; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(log.back(), "first ran");
}

TEST(SerialTaskQueueTest, ThrowingTaskDoesNotStopTheQueue) {
    ManualExecutor exec;
    SerialTaskQueue queue(exec.Make());
    bool second = false;
    queue.Enqueue([] { throw std::runtime_error("boom"); }, nullptr);
    queue.Enqueue([&] { second = true; }, nullptr);
    while (!exec.jobs.empty())
        exec.RunOne();
    EXPECT_TRUE(second);
}

TEST(SerialTaskQueueTest, NeverOverlapsOnARealPoolAndOutlivesItsObject) {
    ThreadPool pool("serial-test", 4);
    std::atomic<int> active{0};
    std::atomic<int> maxActive{0};
    std::vector<int> order;
    std::mutex orderLock;
    {
        SerialTaskQueue queue([&pool](std::function<void()> job) { return pool.Post(std::move(job)); });
        for (int i = 0; i < 40; ++i) {
            queue.Enqueue(
                [&, i] {
                    const int now = ++active;
                    int seen = maxActive.load();
                    while (now > seen && !maxActive.compare_exchange_weak(seen, now)) {
                    }
                    std::this_thread::yield();
                    {
                        std::lock_guard<std::mutex> hold(orderLock);
                        order.push_back(i);
                    }
                    --active;
                },
                nullptr);
        }
        // The queue object goes away here; the job in flight finishes and ends the loop.
    }
    pool.Join();
    EXPECT_EQ(maxActive.load(), 1);
    for (std::size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]);
}

}  // namespace
}  // namespace quorv
