#include "app/runtime/ui_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/util/startup_log_capture.h"

namespace quorv {
namespace {

// A stand-in for the main window: alive or not, owned by one thread, and a queue of posted tokens.
struct FakeWindow {
    std::atomic<bool> alive{true};
    std::atomic<bool> postSucceeds{true};
    std::thread::id owner = std::this_thread::get_id();
    std::mutex lock;
    std::vector<std::uintptr_t> queue;

    std::vector<std::uintptr_t> TakeQueue() {
        std::lock_guard guard(lock);
        return std::exchange(queue, {});
    }
};

UiDispatchPlatform FakePlatform(FakeWindow& fake) {
    UiDispatchPlatform platform;
    platform.isWindow = [&fake](void* window) { return window == &fake && fake.alive.load(); };
    platform.isWindowThread = [&fake](void*) { return fake.owner == std::this_thread::get_id(); };
    platform.postTask = [&fake](void*, std::uintptr_t token) {
        if (!fake.postSucceeds.load()) {
            return false;
        }
        std::lock_guard guard(fake.lock);
        fake.queue.push_back(token);
        return true;
    };
    return platform;
}

class UiDispatchTest : public ::testing::Test {
protected:
    void SetUp() override { ui_.Attach(&window_); }
    void TearDown() override {
        ui_.Attach(nullptr);
        ui_.DiscardPending();
    }

    // Runs what the message loop would: every queued task message, in order.
    void Pump() {
        for (std::uintptr_t token : window_.TakeQueue()) {
            ui_.RunPosted(token);
        }
    }

    template <typename F>
    static bool OnWorker(F call) {
        bool result = false;
        std::thread worker([&] { result = call(); });
        worker.join();
        return result;
    }

    FakeWindow window_;
    UiDispatcher ui_{FakePlatform(window_)};
};

TEST_F(UiDispatchTest, EmptyTasksAreRefusedAndNothingIsPosted) {
    EXPECT_FALSE(ui_.PostToUi(UiTask{}));
    EXPECT_FALSE(ui_.RunOnUi(UiTask{}));
    EXPECT_FALSE(OnWorker([this] { return ui_.RunOnUi(UiTask{}); }));
    EXPECT_TRUE(window_.TakeQueue().empty());
}

TEST_F(UiDispatchTest, UiThreadKnowsItselfOnlyWhileTheWindowLives) {
    EXPECT_TRUE(ui_.IsOnUiThread());
    EXPECT_FALSE(OnWorker([this] { return ui_.IsOnUiThread(); }));
    window_.alive = false;
    EXPECT_FALSE(ui_.IsOnUiThread());
    window_.alive = true;
    ui_.Attach(nullptr);
    EXPECT_FALSE(ui_.IsOnUiThread());
}

TEST_F(UiDispatchTest, RunOnUiOnTheUiThreadRunsBeforeReturning) {
    int runs = 0;
    EXPECT_TRUE(ui_.RunOnUi([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(window_.TakeQueue().empty());
}

TEST_F(UiDispatchTest, PostToUiOnTheUiThreadRunsOnlyFromTheLoop) {
    int runs = 0;
    EXPECT_TRUE(ui_.PostToUi([&] { ++runs; }));
    EXPECT_EQ(runs, 0);
    Pump();
    EXPECT_EQ(runs, 1);
}

TEST_F(UiDispatchTest, TasksFromAWorkerRunOnTheUiThreadInPostingOrder) {
    std::vector<int> order;
    std::thread::id ranOn;
    EXPECT_TRUE(OnWorker([&] {
        bool ok = true;
        for (int i = 0; i < 3; ++i) {
            ok = ui_.RunOnUi([&order, &ranOn, i] {
                order.push_back(i);
                ranOn = std::this_thread::get_id();
            }) && ok;
        }
        return ok;
    }));
    EXPECT_TRUE(order.empty());
    Pump();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(UiDispatchTest, ThrowingTasksAreLoggedAndLaterTasksStillRun) {
    testing_support::StartupLogCapture log;
    EXPECT_FALSE(ui_.RunOnUi([] { throw std::runtime_error("inline boom"); }));
    EXPECT_TRUE(ui_.PostToUi([] { throw std::runtime_error("posted boom"); }));
    EXPECT_TRUE(ui_.PostToUi([] { throw 42; }));
    int runs = 0;
    EXPECT_TRUE(ui_.PostToUi([&] { ++runs; }));
    Pump();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(log.Count("inline boom"), 1u);
    EXPECT_EQ(log.Count("posted boom"), 1u);
    EXPECT_EQ(log.Count("unknown exception"), 1u);
}

// Tasks that could not be posted are destroyed without being called.
TEST_F(UiDispatchTest, UnpostedTasksAreFreedUnrun) {
    struct Case {
        const char* name;
        void (*breakDispatch)(UiDispatcher&, FakeWindow&);
    };
    const Case cases[] = {
        {"after teardown cleared the window", [](UiDispatcher& ui, FakeWindow&) { ui.Attach(nullptr); }},
        {"after the window was destroyed", [](UiDispatcher&, FakeWindow& w) { w.alive = false; }},
        {"when the post fails", [](UiDispatcher&, FakeWindow& w) { w.postSucceeds = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.alive = true;
        window_.postSucceeds = true;
        ui_.Attach(&window_);
        c.breakDispatch(ui_, window_);
        auto sentinel = std::make_shared<int>(0);
        std::weak_ptr<int> watch = sentinel;
        bool ran = false;
        EXPECT_FALSE(OnWorker([&, task = std::move(sentinel)]() mutable {
            return ui_.RunOnUi([&ran, keep = std::move(task)] { ran = true; });
        }));
        EXPECT_TRUE(watch.expired());
        EXPECT_FALSE(ran);
        EXPECT_TRUE(window_.TakeQueue().empty());
        EXPECT_EQ(ui_.DiscardPending(), 0u);
    }
}

TEST_F(UiDispatchTest, TeardownDiscardsPendingTasksWithoutRunningThem) {
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    int runs = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(ui_.PostToUi([&runs, sentinel] { ++runs; }));
    }
    sentinel.reset();
    const std::vector<std::uintptr_t> queued = window_.TakeQueue();
    ASSERT_EQ(queued.size(), 3u);

    ui_.Attach(nullptr);
    EXPECT_TRUE(ui_.DiscardPosted(queued[0]));
    EXPECT_FALSE(ui_.DiscardPosted(queued[0]));
    EXPECT_EQ(ui_.DiscardPending(), 2u);
    EXPECT_TRUE(watch.expired());
    for (std::uintptr_t token : queued) {
        ui_.RunPosted(token);  // a message that outlived its task, or a forged one
    }
    ui_.RunPosted(0);
    ui_.RunPosted(0x5eed);
    EXPECT_EQ(runs, 0);
}

// No task enters the queue once the window has been cleared, whatever the workers are doing; every
// accepted task runs exactly once and every refused one never.
TEST_F(UiDispatchTest, ClearingTheWindowRacesCleanlyWithPostingWorkers) {
    constexpr int kWorkers = 4;
    constexpr int kTasksEach = 300;
    std::atomic<int> accepted{0};
    std::atomic<int> ran{0};
    std::atomic<bool> go{false};
    std::vector<std::thread> workers;
    for (int w = 0; w < kWorkers; ++w) {
        workers.emplace_back([&] {
            while (!go.load()) {
                std::this_thread::yield();
            }
            for (int i = 0; i < kTasksEach; ++i) {
                if (ui_.PostToUi([&ran] { ran.fetch_add(1); })) {
                    accepted.fetch_add(1);
                }
            }
        });
    }
    go = true;
    while (accepted.load() < kTasksEach) {
        std::this_thread::yield();
    }
    ui_.Attach(nullptr);
    const std::size_t queuedAtClear = [&] {
        std::lock_guard guard(window_.lock);
        return window_.queue.size();
    }();
    for (std::thread& worker : workers) {
        worker.join();
    }
    std::vector<std::uintptr_t> queued = window_.TakeQueue();
    EXPECT_EQ(queued.size(), queuedAtClear);
    EXPECT_EQ(static_cast<int>(queued.size()), accepted.load());
    for (std::uintptr_t token : queued) {
        ui_.RunPosted(token);
    }
    EXPECT_EQ(ran.load(), accepted.load());
    EXPECT_EQ(ui_.DiscardPending(), 0u);
}

// Each dispatcher has its own window and its own pending tasks: a token of one is unknown to the other.
TEST(UiDispatcherPair, KeepTheirWindowsAndTasksApart) {
    FakeWindow window;
    UiDispatcher attached{FakePlatform(window)};
    UiDispatcher detached{FakePlatform(window)};
    attached.Attach(&window);
    int runs = 0;
    EXPECT_FALSE(detached.PostToUi([&] { ++runs; }));
    EXPECT_FALSE(detached.IsOnUiThread());
    ASSERT_TRUE(attached.PostToUi([&] { ++runs; }));
    const std::vector<std::uintptr_t> queued = window.TakeQueue();
    ASSERT_EQ(queued.size(), 1u);
    detached.RunPosted(queued[0]);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(detached.DiscardPending(), 0u);
    attached.RunPosted(queued[0]);
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace quorv
