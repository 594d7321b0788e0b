#include "actions/schedule/schedule_manager.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <asio/io_context.hpp>
#include <nlohmann/json.hpp>

#include "app/runtime/workers.h"
#include "schedule_test_support.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::FakeScheduleClock;
using testing::FakeScheduleTimer;
using testing::FireFakeTimer;
using testing::kMinuteNs;
using testing::ScopedTimeZone;
using testing::UtcTicks;

constexpr auto kPatience = std::chrono::seconds(20);

json Task(const std::string& id, const std::string& trigger) {
    return json{{"id", id}, {"name", "Name " + id}, {"enabled", true}, {"trigger", trigger}, {"action", "act_" + id}};
}

json Config(std::vector<json> tasks) {
    return json{{"schedule", {{"tasks", json(std::move(tasks))}}}};
}

class ScheduleManagerTest : public ::testing::Test {
protected:
    ScheduleManager::Options Options() {
        ScheduleManager::Options options;
        options.config = [this] {
            ++configReads_;
            std::lock_guard hold(lock_);
            return config_;
        };
        options.clock = clock_;
        options.timers = [this](asio::io_context&) {
            return std::make_unique<FakeScheduleTimer>(timer_);
        };
        options.postToIoPool = PostTo(io_);
        return options;
    }

    void SetConfig(json config) {
        std::lock_guard hold(lock_);
        config_ = std::move(config);
    }

    // The runtime document, once every job posted before has run on the worker; null when none came.
    json Sync() {
        auto promise = std::make_shared<std::promise<json>>();
        auto answer = promise->get_future();
        manager_.QueryRuntime([promise](json document) { promise->set_value(std::move(document)); });
        if (answer.wait_for(kPatience) != std::future_status::ready)
            return json();
        return answer.get();
    }

    // Lets the timer expire on the worker thread, in a job posted through the manager: a post straight to
    // the worker's loop could still be under way when a shutdown on another thread frees that loop.
    void FireOnWorker() {
        manager_.QueryRuntime([timer = timer_](const json&) { FireFakeTimer(*timer); });
    }

    std::vector<ScheduleTaskContext> Fired() {
        std::lock_guard hold(lock_);
        return fired_;
    }

    void InstallRecordingRunner() {
        manager_.SetTaskRunner([this](const ScheduleTaskContext& context) {
            std::lock_guard hold(lock_);
            fired_.push_back(context);
            runnerThreads_.push_back(std::this_thread::get_id());
        });
    }

    ScopedTimeZone zone_{"UTC0"};
    std::mutex lock_;
    json config_ = Config({Task("a", "every 1m")});
    std::atomic<int> configReads_{0};
    std::vector<ScheduleTaskContext> fired_;
    std::vector<std::thread::id> runnerThreads_;
    std::shared_ptr<FakeScheduleClock> clock_ =
        std::make_shared<FakeScheduleClock>(9'000'000'000'000, UtcTicks(2026, 6, 10, 12, 0));
    std::shared_ptr<FakeScheduleTimer::Shared> timer_ = std::make_shared<FakeScheduleTimer::Shared>();
    // Where a shutdown from the worker's own thread is carried out; joined after the manager is gone.
    ThreadPool io_{"schedule test io", 1};
    ScheduleManager manager_{Options()};
};

TEST_F(ScheduleManagerTest, DueTasksReachTheRunnerOnTheWorkerOnceItIsInstalled) {
    manager_.Start();
    ASSERT_EQ(Sync().at("task_count"), 1);
    EXPECT_EQ(timer_->armCount, 0);

    InstallRecordingRunner();
    ASSERT_FALSE(Sync().is_null());
    EXPECT_EQ(timer_->armCount, 1);
    EXPECT_EQ(timer_->waitNs, 60'000'000'000);

    clock_->Advance(kMinuteNs);
    FireOnWorker();
    ASSERT_FALSE(Sync().is_null());
    const auto fired = Fired();
    ASSERT_EQ(fired.size(), 1u);
    EXPECT_EQ(fired[0].id, "a");
    EXPECT_EQ(fired[0].name, "Name a");
    EXPECT_EQ(fired[0].action, "act_a");
    EXPECT_EQ(fired[0].trigger, "every 1m");
    EXPECT_NE(runnerThreads_[0], std::this_thread::get_id());
}

TEST_F(ScheduleManagerTest, StartsOnceAndOnlyWhenAskedWithAPurpose) {
    manager_.QueryRuntime({});
    EXPECT_EQ(configReads_.load(), 0);
    manager_.Start();
    manager_.Start();
    ASSERT_FALSE(Sync().is_null());
    EXPECT_EQ(configReads_.load(), 1);
}

TEST_F(ScheduleManagerTest, ReloadReadsTheCurrentConfigurationAndSkipsOnlyABadEntry) {
    SetConfig(Config({Task("a", "every 1m"), Task("b", "at 18:00")}));
    manager_.Reload();
    EXPECT_EQ(Sync().at("task_count"), 2);

    json changed = Config({Task("c", "every 1m"), Task("d", "every 1m")});
    changed["schedule"]["tasks"][0]["name"] = 7;
    SetConfig(changed);
    manager_.Reload();
    const json document = Sync();
    EXPECT_EQ(document.at("task_count"), 1);
    ASSERT_EQ(document.at("tasks").size(), 1u);
    EXPECT_EQ(document.at("tasks")[0].at("id"), "d");
}

TEST_F(ScheduleManagerTest, RunReportsReachTheirCallbacks) {
    std::vector<std::string> statuses;
    std::mutex statusLock;
    auto record = [&](json document) {
        std::lock_guard hold(statusLock);
        statuses.push_back(document.at("tasks")[0].at("status").get<std::string>());
    };
    manager_.MarkTaskDispatched(ScheduleTaskContext{"a", "Name a", "act_a", "every 1m"}, record);
    manager_.MarkTaskStarted("a", record);
    manager_.CompleteTask("a", true, "", record);
    manager_.CompleteTask("a", true, "", {});
    ASSERT_FALSE(Sync().is_null());
    std::lock_guard hold(statusLock);
    EXPECT_EQ(statuses, (std::vector<std::string>{"dispatching", "running", "success"}));
}

TEST_F(ScheduleManagerTest, ShutdownIsFinalAndRepeatable) {
    InstallRecordingRunner();
    ASSERT_FALSE(Sync().is_null());
    manager_.Shutdown();
    manager_.Shutdown();

    std::atomic<int> calls{0};
    auto count = [&calls](json) { ++calls; };
    const int readsBefore = configReads_.load();
    manager_.Start();
    manager_.Reload();
    InstallRecordingRunner();
    manager_.QueryRuntime(count);
    manager_.MarkTaskDispatched(ScheduleTaskContext{"a", "", "", ""}, count);
    manager_.MarkTaskStarted("a", count);
    manager_.CompleteTask("a", false, "x", count);
    EXPECT_EQ(calls.load(), 0);
    EXPECT_EQ(configReads_.load(), readsBefore);
    EXPECT_TRUE(Fired().empty());
}

TEST_F(ScheduleManagerTest, ShutdownFromTheRunnerDoesNotJoinTheWorkerFromItself) {
    auto handedOver = std::make_shared<std::promise<void>>();
    manager_.SetTaskRunner([this, handedOver](const ScheduleTaskContext&) {
        manager_.Shutdown();
        handedOver->set_value();
    });
    ASSERT_FALSE(Sync().is_null());
    clock_->Advance(kMinuteNs);
    FireOnWorker();
    ASSERT_EQ(handedOver->get_future().wait_for(kPatience), std::future_status::ready);

    // Whichever call gets there first, the manager is shut down once this returns.
    manager_.Shutdown();
    std::atomic<int> calls{0};
    manager_.QueryRuntime([&calls](json) { ++calls; });
    EXPECT_EQ(calls.load(), 0);
}

}  // namespace
}  // namespace quorv
