#include "app/runtime/workers.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <asio/steady_timer.hpp>

namespace quorv {
namespace {

TEST(IoWorkerTest, RunsJobsInOrderAndFinishesQueuedJobsOnStop) {
    IoWorker worker("test");
    EXPECT_TRUE(worker.Start());
    EXPECT_TRUE(worker.Start());  // already running: starts nothing
    EXPECT_TRUE(worker.IsRunning());
    std::vector<int> seen;
    for (int i = 0; i < 100; ++i)
        worker.Post([&seen, i] { seen.push_back(i); });
    worker.Stop();
    ASSERT_EQ(seen.size(), 100u);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(seen[i], i);
    EXPECT_FALSE(worker.IsRunning());
    worker.Stop();  // twice is harmless
}

TEST(IoWorkerTest, StopWithoutStartReturnsAndRestartWorks) {
    IoWorker worker("idle");
    worker.Stop();
    ASSERT_TRUE(worker.Start());
    worker.Stop();
    ASSERT_TRUE(worker.Start());
    std::promise<void> done;
    worker.Post([&] { done.set_value(); });
    done.get_future().wait();
    worker.Stop();
}

TEST(IoWorkerTest, AThrowingJobDoesNotEndTheWorker) {
    IoWorker worker("throws");
    ASSERT_TRUE(worker.Start());
    worker.Post([] { throw std::runtime_error("boom"); });
    worker.Post([] { throw 42; });
    std::atomic<bool> ran{false};
    worker.Post([&] { ran = true; });
    worker.Stop();
    EXPECT_TRUE(ran);
}

// A stop lets the loop run out of work; a timer that re-arms itself for ever (an owner's fault) would keep
// it waiting, so after the drain limit the loop is stopped and the stop returns.
TEST(IoWorkerTest, AStopReturnsWhenATimerKeepsReArming) {
    IoWorker worker("re-arming");
    ASSERT_TRUE(worker.Start());
    asio::steady_timer timer(worker.Context());
    std::atomic<int> ticks{0};
    std::atomic<bool> keepArming{true};
    std::promise<void> firstTick;
    std::function<void()> arm = [&] {
        timer.expires_after(std::chrono::milliseconds(1));
        timer.async_wait([&](const asio::error_code& error) {
            if (error || !keepArming)
                return;
            if (++ticks == 1)
                firstTick.set_value();
            arm();
        });
    };
    worker.Post([&] { arm(); });
    // The stop must meet a timer that is already re-arming itself, however slowly a busy machine runs it.
    ASSERT_EQ(firstTick.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the timer never fired";
    auto stopped = std::async(std::launch::async, [&] { worker.Stop(std::chrono::milliseconds(50)); });
    if (stopped.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        worker.Context().stop();  // unstick the thread so the test can end
        FAIL() << "the stop did not return";
    }
    stopped.get();
    EXPECT_FALSE(worker.IsRunning());
    // A later start runs jobs again.
    ASSERT_TRUE(worker.Start());
    std::promise<void> ran;
    worker.Post([&] { ran.set_value(); });
    EXPECT_EQ(ran.get_future().wait_for(std::chrono::seconds(60)), std::future_status::ready);
    keepArming = false;
    worker.Stop();
}

TEST(IoWorkerTest, TellsItsOwnThreadFromOthers) {
    IoWorker worker("own thread");
    EXPECT_FALSE(worker.RunsOnThisThread()) << "not started";
    ASSERT_TRUE(worker.Start());
    EXPECT_FALSE(worker.RunsOnThisThread());
    std::promise<bool> inside;
    worker.Post([&] { inside.set_value(worker.RunsOnThisThread()); });
    EXPECT_TRUE(inside.get_future().get());
    worker.Stop();
    EXPECT_FALSE(worker.RunsOnThisThread());
}

// A job queued before the start runs as soon as the thread is there, before the start has returned.
TEST(IoWorkerTest, AJobQueuedBeforeTheStartKnowsItsThread) {
    IoWorker worker("queued");
    std::promise<bool> inside;
    worker.Post([&] { inside.set_value(worker.RunsOnThisThread()); });
    ASSERT_TRUE(worker.Start());
    EXPECT_TRUE(inside.get_future().get());
    worker.Stop();
}

TEST(ThreadPoolTest, BackgroundThreadCountIsClamped) {
    struct Case {
        unsigned reported, threads;
    } cases[] = {{0, 2}, {1, 2}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {16, 4}};
    for (const auto& c : cases)
        EXPECT_EQ(BackgroundPoolThreads(c.reported), c.threads) << c.reported;
}

TEST(ThreadPoolTest, JoinRunsQueuedJobsThenRefusesPosts) {
    ThreadPool pool("test", 2);
    std::atomic<int> count{0};
    for (int i = 0; i < 50; ++i)
        EXPECT_TRUE(pool.Post([&] { ++count; }));
    EXPECT_TRUE(pool.Post([] { throw std::runtime_error("ignored"); }));
    EXPECT_TRUE(pool.Post(nullptr));
    pool.Join();
    EXPECT_EQ(count.load(), 50);
    bool ran = false;
    EXPECT_FALSE(pool.Post([&] { ran = true; }));
    pool.Join();
    EXPECT_FALSE(ran);
}

// Threads start as jobs find none free, never more than the pool's count, and end once idle: an idle pool holds
// no thread, and the next job starts one again.
TEST(ThreadPoolTest, ThreadsComeWithJobsAndGoWhenIdle) {
    constexpr auto kPatience = std::chrono::seconds(20);
    const auto waitFor = [&](const auto& condition) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!condition() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return condition();
    };
    ThreadPool pool("idle", 3, std::chrono::milliseconds(100));
    EXPECT_EQ(pool.RunningThreads(), 0u) << "no thread before the first job";

    // Eight jobs that hold their thread until the gate opens: three run at once, the rest wait their turn.
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> inside{0}, most{0}, done{0};
    for (int i = 0; i < 8; ++i) {
        ASSERT_TRUE(pool.Post([&, opened] {
            const int now = ++inside;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            opened.wait();
            --inside;
            ++done;
        }));
    }
    ASSERT_TRUE(waitFor([&] { return inside.load() == 3; })) << inside.load() << " jobs run at once";
    EXPECT_EQ(pool.RunningThreads(), 3u);
    gate.set_value();
    ASSERT_TRUE(waitFor([&] { return done.load() == 8; })) << done.load() << " of 8 jobs ran";
    EXPECT_EQ(most.load(), 3) << "never more jobs at once than the pool's threads";

    ASSERT_TRUE(waitFor([&] { return pool.RunningThreads() == 0; }))
        << pool.RunningThreads() << " threads left after the pool fell idle";

    std::promise<std::thread::id> again;
    ASSERT_TRUE(pool.Post([&] { again.set_value(std::this_thread::get_id()); }));
    auto ran = again.get_future();
    ASSERT_EQ(ran.wait_for(kPatience), std::future_status::ready) << "the next job found no thread";
    EXPECT_NE(ran.get(), std::this_thread::get_id());
    pool.Join();
    EXPECT_EQ(pool.RunningThreads(), 0u);
}

// A job posted while the pool's only thread ends (it found no job for its idle time) still runs.
TEST(ThreadPoolTest, AJobPostedAsTheIdleThreadEndsRuns) {
    ThreadPool pool("brief", 1, std::chrono::milliseconds(1));
    std::atomic<int> ran{0};
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(pool.Post([&] { ++ran; }));
        // Give the thread about its idle time, so that some posts meet it as it ends.
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(500 + (i % 5) * 300);
        while (std::chrono::steady_clock::now() < until)
            std::this_thread::yield();
    }
    pool.Join();
    EXPECT_EQ(ran.load(), 200);
}

TEST(ThreadPoolsTest, EachPoolRunsJobsUntilTheJoinThenRefusesThem) {
    constexpr auto kPatience = std::chrono::seconds(20);
    // Pools that ran a job before the join, and pools that never started their threads.
    for (const bool usedFirst : {true, false}) {
        ThreadPools pools;
        const PostJob posts[] = {pools.BackgroundPost(), pools.IoPost()};
        if (usedFirst) {
            for (const PostJob& post : posts) {
                auto ran = std::make_shared<std::promise<void>>();
                ASSERT_TRUE(post([ran] { ran->set_value(); })) << usedFirst;
                ASSERT_EQ(ran->get_future().wait_for(kPatience), std::future_status::ready) << usedFirst;
            }
        }
        pools.Join();
        std::atomic<int> late{0};
        for (const PostJob& post : posts)
            EXPECT_FALSE(post([&late] { ++late; })) << usedFirst;
        pools.Join();
        EXPECT_EQ(late.load(), 0) << usedFirst;
    }
}

TEST(ThreadPoolsTest, TheJoinLetsQueuedIoJobsHandWorkToTheBackgroundPool) {
    ThreadPools pools;
    const PostJob background = pools.BackgroundPost();
    const PostJob io = pools.IoPost();
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> handedOn{false};
    std::atomic<bool> ran{false};
    ASSERT_TRUE(io([&, opened] {
        opened.wait();
        handedOn = background([&ran] { ran = true; });
    }));
    std::thread joiner([&pools] { pools.Join(); });
    // The join has begun once the I/O pool refuses jobs; its queued job then hands its work on.
    while (io([] {}))
        std::this_thread::yield();
    gate.set_value();
    joiner.join();
    EXPECT_TRUE(handedOn.load()) << "the background pool was joined before the I/O pool";
    EXPECT_TRUE(ran.load());
}

}  // namespace
}  // namespace quorv
