#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/runtime/ui_poster.h"
#include "app/util/startup_log_capture.h"
#include "overlays/host/feature_calls.h"
#include "overlays/host/feature_guard.h"
#include "overlays/host/feature_timers.h"

namespace quorv {
namespace {

// The UI dispatch as a feature sees it: tasks queue up until the test pumps them, and are refused once
// the main window is gone.
class FakeUiPoster final : public UiPoster {
public:
    bool PostToUi(UiTask task) override {
        std::lock_guard guard(lock_);
        if (!task || gone) {
            return false;
        }
        queue_.push_back(std::move(task));
        return true;
    }
    bool RunOnUi(UiTask task) override {
        if (IsOnUiThread() && task) {
            task();
            return true;
        }
        return PostToUi(std::move(task));
    }
    bool IsOnUiThread() const override { return std::this_thread::get_id() == owner_; }

    std::vector<UiTask> Take() {
        std::lock_guard guard(lock_);
        return std::exchange(queue_, {});
    }

    bool gone = false;

private:
    std::thread::id owner_ = std::this_thread::get_id();
    std::mutex lock_;
    std::vector<UiTask> queue_;
};

class HostCalls : public ::testing::Test {
protected:
    // What the UI thread's message loop does: runs every posted task in order.
    void Pump() {
        for (UiTask& task : ui_.Take()) {
            task();
        }
    }

    FakeUiPoster ui_;
};

struct Phase {
    int kind;
    std::string label;
};

// A controller that records its calls and the thread each ran on.
class RecordingController {
public:
    void OnPhase(int kind, const std::string& label) {
        phases.push_back({kind, label});
        threads.push_back(std::this_thread::get_id());
    }
    void OnFailure(std::string text) { throw std::runtime_error(text); }
    void OnUnknownFailure() { throw 7; }

    std::vector<Phase> phases;
    std::vector<std::thread::id> threads;
};

TEST_F(HostCalls, ATypedCallFromAnotherThreadReachesTheControllerOnTheUiThread) {
    RecordingController controller;
    FeatureCallGate gate{FeatureGuard("Spot"), ui_};
    FeatureCalls<RecordingController> calls{controller, gate};
    std::string label = "moved";
    std::thread worker([&] { EXPECT_TRUE(calls.post(&RecordingController::OnPhase, 2, label)); });
    worker.join();
    label = "changed after the post";
    EXPECT_TRUE(controller.phases.empty()) << "a posted call waits for the UI thread's loop";
    EXPECT_EQ(gate.pending(), 1u);
    Pump();
    ASSERT_EQ(controller.phases.size(), 1u);
    EXPECT_EQ(controller.phases[0].kind, 2);
    EXPECT_EQ(controller.phases[0].label, "moved") << "the arguments are copied at the post";
    EXPECT_EQ(controller.threads[0], std::this_thread::get_id());
    EXPECT_EQ(gate.pending(), 0u);
}

TEST_F(HostCalls, AThrowingCallIsLoggedWithTheFeatureNameAndActedOn) {
    testing_support::StartupLogCapture log;
    RecordingController controller;
    int closed = 0;
    FeatureCallGate gate{FeatureGuard("Spot", [&] { ++closed; }), ui_};
    FeatureCalls<RecordingController> calls{controller, gate};
    ASSERT_TRUE(calls.post(&RecordingController::OnFailure, std::string("the disc is gone")));
    ASSERT_TRUE(calls.post(&RecordingController::OnUnknownFailure));
    ASSERT_TRUE(calls.post(&RecordingController::OnPhase, 1, std::string("after")));
    Pump();
    EXPECT_TRUE(log.Contains("[Spot] posted call failed: the disc is gone")) << log.Text();
    EXPECT_TRUE(log.Contains("[Spot] posted call failed: unknown exception")) << log.Text();
    EXPECT_EQ(closed, 2) << "each failure runs the guard's action once";
    ASSERT_EQ(controller.phases.size(), 1u) << "the calls after a failure still run";
}

TEST_F(HostCalls, DroppedCallsNeverRunAndLaterOnesDo) {
    RecordingController controller;
    auto gate = std::make_unique<FeatureCallGate>(FeatureGuard("Spot"), ui_);
    FeatureCalls<RecordingController> calls{controller, *gate};
    calls.post(&RecordingController::OnPhase, 1, std::string("before the teardown"));
    calls.post(&RecordingController::OnPhase, 2, std::string("before the teardown"));
    gate->dropPending();
    EXPECT_EQ(gate->pending(), 0u);
    calls.post(&RecordingController::OnPhase, 3, std::string("after the teardown"));
    Pump();
    ASSERT_EQ(controller.phases.size(), 1u);
    EXPECT_EQ(controller.phases[0].kind, 3);

    calls.post(&RecordingController::OnPhase, 4, std::string("the controller goes"));
    gate.reset();
    Pump();
    EXPECT_EQ(controller.phases.size(), 1u) << "a call outliving its gate is dropped";
}

TEST_F(HostCalls, ACallThatCannotBePostedIsNotPending) {
    RecordingController controller;
    FeatureCallGate gate{FeatureGuard("Spot"), ui_};
    FeatureCalls<RecordingController> calls{controller, gate};
    ui_.gone = true;  // the main window is gone
    EXPECT_FALSE(calls.post(&RecordingController::OnPhase, 1, std::string("lost")));
    EXPECT_EQ(gate.pending(), 0u);
}

#ifndef NDEBUG
using HostCallsDeathTest = HostCalls;

TEST_F(HostCallsDeathTest, ACallRunOffTheUiThreadEndsADebugBuild) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RecordingController controller;
    FeatureCallGate gate{FeatureGuard("Spot"), ui_};
    FeatureCalls<RecordingController> calls{controller, gate};
    calls.post(&RecordingController::OnPhase, 1, std::string("on a worker"));
    EXPECT_DEATH(
        {
            std::thread worker([&] { Pump(); });
            worker.join();
        },
        "");
    EXPECT_DEATH(
        {
            std::thread worker([&] { gate.checkUiThread("a render task"); });
            worker.join();
        },
        "");
    gate.checkUiThread("a UI step");  // the gate's own thread passes
}
#endif

// System timers as a list of what was asked of them.
class RecordingTimers final : public FeatureTimers::Backend {
public:
    bool arm(std::uintptr_t id, unsigned ms) override {
        calls.push_back("arm " + std::to_string(id) + " " + std::to_string(ms));
        return works;
    }
    void kill(std::uintptr_t id) override { calls.push_back("kill " + std::to_string(id)); }

    bool works = true;
    std::vector<std::string> calls;
};

TEST(FeatureTimers, NamesKeepTheirIdsAndATickRunsOnlyWhileRunning) {
    RecordingTimers backend;
    FeatureTimers timers{backend};
    int holds = 0;
    int themes = 0;
    ASSERT_TRUE(timers.start("hold", 800, [&] { ++holds; }));
    ASSERT_TRUE(timers.start("theme", 500, [&] { ++themes; }));
    ASSERT_TRUE(timers.start("hold", 300, [&] { holds += 10; }));
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"arm 1 800", "arm 2 500", "arm 1 300"}));
    EXPECT_TRUE(timers.fire(1));
    EXPECT_EQ(holds, 10) << "a restart replaces the tick";
    timers.stop("hold");
    EXPECT_FALSE(timers.running("hold"));
    EXPECT_FALSE(timers.fire(1)) << "a stopped timer's late expiry does nothing";
    EXPECT_FALSE(timers.fire(0));
    EXPECT_FALSE(timers.fire(9));
    EXPECT_EQ(holds, 10);
    EXPECT_TRUE(timers.fire(2));
    EXPECT_EQ(themes, 1);
}

TEST(FeatureTimers, ATimerThatCannotBeArmedIsStoppedAndStopAllKillsOnlyRunningOnes) {
    RecordingTimers backend;
    FeatureTimers timers{backend};
    ASSERT_TRUE(timers.start("theme", 500, [] {}));
    backend.works = false;
    EXPECT_FALSE(timers.start("trim", 2000, [] {}));
    EXPECT_FALSE(timers.running("trim"));
    EXPECT_FALSE(timers.fire(2));
    backend.calls.clear();
    timers.stopAll();
    EXPECT_EQ(backend.calls, (std::vector<std::string>{"kill 1"}));
    EXPECT_FALSE(timers.running("theme"));
    EXPECT_FALSE(timers.fire(1));
}

TEST(FeatureTimers, ATickMayStopOrRestartItsOwnTimer) {
    RecordingTimers backend;
    FeatureTimers timers{backend};
    int ticks = 0;
    timers.start("hold", 100, [&] {
        ++ticks;
        timers.stop("hold");
    });
    EXPECT_TRUE(timers.fire(1));
    EXPECT_FALSE(timers.fire(1));
    EXPECT_EQ(ticks, 1);
}

TEST(FeatureGuard, LogsEveryFailureWithTheFeatureNameAndReportsIt) {
    testing_support::StartupLogCapture log;
    int actions = 0;
    const FeatureGuard guard("Spot", [&] { ++actions; });
    EXPECT_TRUE(guard.run("update", [] {}));
    EXPECT_FALSE(guard.run("update", [] { throw std::runtime_error("no bounds"); }));
    EXPECT_FALSE(guard.withFailureAction({}).run("transition", [] { throw 1; }));
    EXPECT_TRUE(log.Contains("[Spot] update failed: no bounds")) << log.Text();
    EXPECT_TRUE(log.Contains("[Spot] transition failed: unknown exception")) << log.Text();
    EXPECT_EQ(actions, 1) << "the copy with another action did not run this one";
}

}  // namespace
}  // namespace quorv
