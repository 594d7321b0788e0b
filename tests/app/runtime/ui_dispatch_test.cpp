#include "app/runtime/ui_dispatch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "app/runtime/ui_dispatch_platform.h"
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

FakeWindow* g_window = nullptr;

UiDispatchPlatform FakePlatform() {
    UiDispatchPlatform platform;
    platform.isWindow = [](void* window) { return window == g_window && g_window->alive.load(); };
    platform.isWindowThread = [](void* window) { return g_window->owner == std::this_thread::get_id(); };
    platform.postTask = [](void* window, std::uintptr_t token) {
        if (!g_window->postSucceeds.load()) {
            return false;
        }
        std::lock_guard guard(g_window->lock);
        g_window->queue.push_back(token);
        return true;
    };
    return platform;
}

class UiDispatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_window = &window_;
        previous_ = SetUiDispatchPlatformForTesting(FakePlatform());
        SetUiDispatchWindow(g_window);
    }
    void TearDown() override {
        SetUiDispatchWindow(nullptr);
        DiscardPendingUiTasks();
        SetUiDispatchPlatformForTesting(previous_);
        g_window = nullptr;
    }

    // Runs what the message loop would: every queued task message, in order.
    void Pump() {
        for (std::uintptr_t token : window_.TakeQueue()) {
            RunPostedUiTask(token);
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
    UiDispatchPlatform previous_;
};

TEST_F(UiDispatchTest, EmptyTasksAreRefusedAndNothingIsPosted) {
    EXPECT_FALSE(PostToUi(UiTask{}));
    EXPECT_FALSE(RunOnUi(UiTask{}));
    EXPECT_FALSE(OnWorker([] { return RunOnUi(UiTask{}); }));
    EXPECT_TRUE(window_.TakeQueue().empty());
}

TEST_F(UiDispatchTest, UiThreadKnowsItselfOnlyWhileTheWindowLives) {
    EXPECT_TRUE(IsOnUiThread());
    EXPECT_FALSE(OnWorker([] { return IsOnUiThread(); }));
    window_.alive = false;
    EXPECT_FALSE(IsOnUiThread());
    window_.alive = true;
    SetUiDispatchWindow(nullptr);
    EXPECT_FALSE(IsOnUiThread());
}

TEST_F(UiDispatchTest, RunOnUiOnTheUiThreadRunsBeforeReturning) {
    int runs = 0;
    EXPECT_TRUE(RunOnUi([&] { ++runs; }));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(window_.TakeQueue().empty());
}

TEST_F(UiDispatchTest, PostToUiOnTheUiThreadRunsOnlyFromTheLoop) {
    int runs = 0;
    EXPECT_TRUE(PostToUi([&] { ++runs; }));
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
            ok = RunOnUi([&order, &ranOn, i] {
                     order.push_back(i);
                     ranOn = std::this_thread::get_id();
                 }) &&
                 ok;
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
    EXPECT_FALSE(RunOnUi([] { throw std::runtime_error("inline boom"); }));
    EXPECT_TRUE(PostToUi([] { throw std::runtime_error("posted boom"); }));
    EXPECT_TRUE(PostToUi([] { throw 42; }));
    int runs = 0;
    EXPECT_TRUE(PostToUi([&] { ++runs; }));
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
        void (*breakDispatch)(FakeWindow&);
    };
    const Case cases[] = {
        {"after teardown cleared the window", [](FakeWindow&) { SetUiDispatchWindow(nullptr); }},
        {"after the window was destroyed", [](FakeWindow& w) { w.alive = false; }},
        {"when the post fails", [](FakeWindow& w) { w.postSucceeds = false; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        window_.alive = true;
        window_.postSucceeds = true;
        SetUiDispatchWindow(g_window);
        c.breakDispatch(window_);
        auto sentinel = std::make_shared<int>(0);
        std::weak_ptr<int> watch = sentinel;
        bool ran = false;
        EXPECT_FALSE(OnWorker([&, task = std::move(sentinel)]() mutable {
            return RunOnUi([&ran, keep = std::move(task)] { ran = true; });
        }));
        EXPECT_TRUE(watch.expired());
        EXPECT_FALSE(ran);
        EXPECT_TRUE(window_.TakeQueue().empty());
        EXPECT_EQ(DiscardPendingUiTasks(), 0u);
    }
}

TEST_F(UiDispatchTest, TeardownDiscardsPendingTasksWithoutRunningThem) {
    auto sentinel = std::make_shared<int>(0);
    std::weak_ptr<int> watch = sentinel;
    int runs = 0;
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(PostToUi([&runs, sentinel] { ++runs; }));
    }
    sentinel.reset();
    const std::vector<std::uintptr_t> queued = window_.TakeQueue();
    ASSERT_EQ(queued.size(), 3u);

    SetUiDispatchWindow(nullptr);
    EXPECT_TRUE(DiscardPostedUiTask(queued[0]));
    EXPECT_FALSE(DiscardPostedUiTask(queued[0]));
    EXPECT_EQ(DiscardPendingUiTasks(), 2u);
    EXPECT_TRUE(watch.expired());
    for (std::uintptr_t token : queued) {
        RunPostedUiTask(token);  // a message that outlived its task, or a forged one
    }
    RunPostedUiTask(0);
    RunPostedUiTask(0x5eed);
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
                if (PostToUi([&ran] { ran.fetch_add(1); })) {
                    accepted.fetch_add(1);
                }
            }
        });
    }
    go = true;
    while (accepted.load() < kTasksEach) {
        std::this_thread::yield();
    }
    SetUiDispatchWindow(nullptr);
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
        RunPostedUiTask(token);
    }
    EXPECT_EQ(ran.load(), accepted.load());
    EXPECT_EQ(DiscardPendingUiTasks(), 0u);
}

}  // namespace
}  // namespace quorv
