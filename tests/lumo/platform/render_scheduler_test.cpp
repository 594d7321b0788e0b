#include "lumo/platform/render_scheduler.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "lumo/core/animation.h"
#include "lumo/core/application.h"
#include "lumo/core/batch_update_manager.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/reactive.h"

namespace lumo {
namespace {

constexpr int64_t kMs = 1'000'000;

// A waiter on a clock of the test's: a sleep with a timeout lets that much time pass; a sleep without one runs
// what "another thread" does meanwhile (the test's step) and fails when that gives no wake.
struct ScriptedWaiter : RenderWaiter {
    int64_t* now;
    std::vector<int64_t>* sleeps;
    std::function<void()> meanwhile;
    bool signalled = false;

    ScriptedWaiter(int64_t* clock, std::vector<int64_t>* record) : now(clock), sleeps(record) {}
    void sleep(int64_t timeoutNs) override {
        sleeps->push_back(timeoutNs);
        if (signalled) {
            signalled = false;
            return;
        }
        if (timeoutNs >= 0) {
            *now += timeoutNs;
            return;
        }
        auto step = std::move(meanwhile);
        meanwhile = nullptr;
        if (step)
            step();
        if (!signalled)
            throw std::logic_error("slept for ever with nothing to wake it");
        signalled = false;
    }
    void wake() override { signalled = true; }
};

struct SchedulerFixture {
    int64_t now = 5'000 * kMs;
    std::vector<int64_t> sleeps;
    ScriptedWaiter* waiter = nullptr;
    std::unique_ptr<RenderScheduler> scheduler;

    explicit SchedulerFixture(bool uncapped = true) {
        auto owned = std::make_unique<ScriptedWaiter>(&now, &sleeps);
        waiter = owned.get();
        scheduler = std::make_unique<RenderScheduler>(std::move(owned), [this] { return now; });
        scheduler->start(0.016, uncapped);
        scheduler->enter();
    }
    // A wake from a thread that is not the render thread (this one is: it entered).
    void wakeFromAnotherThread() {
        std::thread([this] { scheduler->wake(); }).join();
    }
    // Waits, with `meanwhile` as what another thread does while the render thread sleeps without a deadline.
    std::optional<double> frame(bool busy, std::function<void()> meanwhile = nullptr) {
        sleeps.clear();
        waiter->meanwhile = std::move(meanwhile);
        return scheduler->waitForFrame(busy);
    }
};

TEST(RenderSchedulerTest, TheFirstFrameIsAtOnceThenAnIdleThreadSleepsUntilWoken) {
    SchedulerFixture f;
    ASSERT_TRUE(f.frame(false));
    EXPECT_TRUE(f.sleeps.empty()) << "the first frame shows what is there";
    f.now += 3 * kMs;
    const std::optional<double> elapsed = f.frame(false, [&] {
        f.now += 10'000 * kMs;
        f.wakeFromAnotherThread();
    });
    ASSERT_TRUE(elapsed);
    EXPECT_EQ(f.sleeps, (std::vector<int64_t>{-1})) << "no timer: one sleep without a deadline";
    EXPECT_NEAR(*elapsed, 10.003, 1e-9);
}

TEST(RenderSchedulerTest, ABusyWindowIsPacedByTheFrameInterval) {
    SchedulerFixture f;
    ASSERT_TRUE(f.frame(false));
    for (int i = 0; i < 3; ++i) {
        f.now += 4 * kMs;  // the frame's own work
        const std::optional<double> elapsed = f.frame(true);
        ASSERT_TRUE(elapsed);
        EXPECT_EQ(f.sleeps, (std::vector<int64_t>{12 * kMs}));
        EXPECT_NEAR(*elapsed, 0.016, 1e-9);
    }
    f.now += 20 * kMs;  // a frame longer than the interval: the next one follows at once
    ASSERT_TRUE(f.frame(true));
    EXPECT_TRUE(f.sleeps.empty());
}

TEST(RenderSchedulerTest, AWakeRunsAFrameAtOnceUnlessTheWindowIsCapped) {
    for (const bool uncapped : {true, false}) {
        SchedulerFixture f(uncapped);
        ASSERT_TRUE(f.frame(false));
        f.now += 2 * kMs;
        f.wakeFromAnotherThread();  // work handed over right after a frame
        const std::optional<double> elapsed = f.frame(false);
        ASSERT_TRUE(elapsed);
        EXPECT_NEAR(*elapsed, uncapped ? 0.002 : 0.016, 1e-9) << (uncapped ? "at once" : "a capped window waits");
    }
}

TEST(RenderSchedulerTest, WorkMadeDuringAFrameOnTheRenderThreadIsPacedNotRunAtOnce) {
    SchedulerFixture f;
    ASSERT_TRUE(f.frame(false));
    f.scheduler->wake();  // this thread is the render thread: a task that posts another, say
    ASSERT_TRUE(f.frame(false));
    EXPECT_EQ(f.sleeps, (std::vector<int64_t>{16 * kMs})) << "one interval later, neither at once nor never";
    EXPECT_THROW(f.frame(false), std::logic_error) << "then nothing is left to do";
}

TEST(RenderSchedulerTest, AWakeThatAFrameAlreadyServedOnlyCostsALookAgain) {
    SchedulerFixture f;
    ASSERT_TRUE(f.frame(false));
    f.waiter->signalled = true;  // a wake whose work the last frame did: the signal is still set
    ASSERT_TRUE(f.frame(false, [&] { f.wakeFromAnotherThread(); }));
    EXPECT_EQ(f.sleeps, (std::vector<int64_t>{-1, -1}));
}

TEST(RenderSchedulerTest, StopEndsEveryKindOfWait) {
    for (const bool busy : {false, true}) {
        SchedulerFixture f;
        ASSERT_TRUE(f.frame(false));
        if (busy) {
            f.waiter->meanwhile = nullptr;
            f.scheduler->stop();  // during the frame
            EXPECT_FALSE(f.frame(true));
        } else {
            EXPECT_FALSE(f.frame(false, [&] { f.scheduler->stop(); }));
        }
        f.wakeFromAnotherThread();
        EXPECT_FALSE(f.frame(true)) << "stays stopped until the next start";
        f.scheduler->start(0.016, true);
        f.scheduler->enter();
        EXPECT_TRUE(f.frame(false));
    }
}

// A render loop on a thread of its own, as the platform window runs it: the condition waiter, the window's
// frame requests, and the toolkit's producers asking for frames of the window.
class RenderLoop {
public:
    RenderLoop(const void* window, std::shared_ptr<FrameRequests> frames, std::shared_ptr<AnimationTicker> animations)
        : window_(window), requests_(std::move(frames)), animations_(std::move(animations)) {
        scheduler_.start(0.002, true);
        requests_->attach(window_, &scheduler_);
        thread_ = std::thread([this] { run(); });
        waitForFrames(1);
    }
    ~RenderLoop() {
        scheduler_.stop();
        thread_.join();
        requests_->detach(&scheduler_);
    }
    int frames() {
        std::lock_guard<std::mutex> lock(mutex_);
        return frames_;
    }
    bool waitForFrames(int count) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return frames_ >= count; });
    }
    bool waitUntilIdle() {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [&] { return !busy_; });
    }
    std::shared_ptr<BatchUpdateManager> manager;  // flushed by every frame, as the window's is

private:
    void run() {
        scheduler_.enter();
        bool busy = false;
        while (scheduler_.waitForFrame(busy)) {
            animations_->tick(0.0f, window_);
            if (manager)
                manager->flush();
            busy = animations_->hasRunning(window_);
            std::lock_guard<std::mutex> lock(mutex_);
            ++frames_;
            busy_ = busy;
            changed_.notify_all();
        }
        scheduler_.leave();
    }

    const void* window_;
    std::shared_ptr<FrameRequests> requests_;
    std::shared_ptr<AnimationTicker> animations_;
    RenderScheduler scheduler_{makeConditionRenderWaiter()};
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    int frames_ = 0;
    bool busy_ = false;
};

// No frame may come while nothing wakes the loop: sampled over a short while.
bool staysAsleep(RenderLoop& loop) {
    const int before = loop.frames();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    return loop.frames() == before;
}

TEST(RenderLoopTest, EachProducerWakesAnIdleLoopAndAnAnimationPacesItUntilItEnds) {
    Application application;  // its windows' frame requests also answer the process-wide batch
    application.setWindowFactory([](const WindowOptions& o) { return std::make_unique<HeadlessWindow>(o); });
    Window& window = *application.createWindow({});
    RenderLoop loop(&window, window.options.frameRequests, window.options.animations);
    loop.manager = window.batchUpdateManager;
    ASSERT_TRUE(loop.waitUntilIdle());
    EXPECT_TRUE(staysAsleep(loop));

    struct Producer {
        const char* name;
        std::function<void()> act;
    };
    auto windowValue = RefImpl<int>::create(0, window.batchUpdateManager);
    auto globalValue = RefImpl<int>::create(0);
    int step = 0;
    const Producer producers[] = {
        {"a wake of the window", [&] { window.options.frameRequests->requestFrameFor(&window); }},
        {"a value of the window's batch", [&] { windowValue.set(++step); }},
        {"a value of the process-wide batch", [&] { globalValue.set(++step); }},
    };
    for (const Producer& p : producers) {
        const int before = loop.frames();
        p.act();
        EXPECT_TRUE(loop.waitForFrames(before + 1)) << p.name;
        ASSERT_TRUE(loop.waitUntilIdle());
        EXPECT_TRUE(staysAsleep(loop)) << "asleep again after " << p.name;
    }
    BatchUpdateManager::global()->flush();  // nothing of this test left for the next one

    int other = 0;
    const int beforeOther = loop.frames();
    window.options.frameRequests->requestFrameFor(&other);
    EXPECT_TRUE(staysAsleep(loop)) << "another window's wake";
    EXPECT_EQ(loop.frames(), beforeOther);

    AnimationController animation(150);
    int values = 0;
    animation.setOnValue([&](float) { ++values; });
    const int beforeAnimation = loop.frames();
    {
        AnimationOwnerScope owner(&window, *window.options.animations);
        animation.start();  // from this thread, not the loop's
    }
    ASSERT_TRUE(loop.waitForFrames(beforeAnimation + 3)) << "frames keep coming while it runs";
    ASSERT_TRUE(loop.waitUntilIdle());
    EXPECT_EQ(animation.status, AnimationStatus::Completed);
    EXPECT_TRUE(staysAsleep(loop)) << "and stop when it has ended";
}

TEST(RenderLoopTest, StopWakesASleepingLoop) {
    int window = 0;
    auto frames = std::make_shared<FrameRequests>();
    auto loop = std::make_unique<RenderLoop>(&window, frames, std::make_shared<AnimationTicker>(frames));
    ASSERT_TRUE(loop->waitUntilIdle());
    const auto began = std::chrono::steady_clock::now();
    loop.reset();  // joins: returns only when the stop reached the sleeping thread
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(20));
}

}  // namespace
}  // namespace lumo
