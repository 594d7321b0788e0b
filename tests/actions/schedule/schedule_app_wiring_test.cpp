// The schedule manager as start-up builds it: a configuration store of its own, the manager reading
// it, and the schedules' calls on that manager. Nothing here is process-wide.
#include "actions/schedule/schedule_app_wiring.h"

#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "schedule_test_support.h"

namespace quorv {
namespace {

using nlohmann::json;

constexpr auto kRuntimeAnswerPatience = std::chrono::seconds(20);

const json kWiredTask = {{"id", "a"}, {"name", "A"}, {"enabled", true}, {"trigger", "every 1m"}, {"action", "act"}};

// The runtime document once the worker has answered; null when it did not.
json RuntimeOfManager(ScheduleManager& schedules) {
    auto promise = std::make_shared<std::promise<json>>();
    auto answer = promise->get_future();
    schedules.QueryRuntime([promise](json document) { promise->set_value(std::move(document)); });
    if (answer.wait_for(kRuntimeAnswerPatience) != std::future_status::ready)
        return json();
    return answer.get();
}

TEST(ScheduleConfigSourceTest, ReadsTheScheduleSectionOfTheStoreItWasGiven) {
    ConfigManager config;
    const ScheduleManager::ConfigSource source = ScheduleConfigSource(config);
    EXPECT_EQ(source(), json::object());

    ASSERT_TRUE(config.Set("", json{{"schedule", {{"tasks", json::array({kWiredTask})}}}, {"general", {{"x", 1}}}}));
    EXPECT_EQ(source(), (json{{"schedule", {{"tasks", json::array({kWiredTask})}}}}));
}

TEST(ProgramSchedulesTest, CallTheManagerTheyWereGiven) {
    testing::ScopedTimeZone zone("UTC0");
    ConfigManager config;
    ASSERT_TRUE(config.Set("", json{{"schedule", {{"tasks", json::array({kWiredTask})}}}}));
    ScheduleManager::Options options{ScheduleConfigSource(config)};
    options.clock =
        std::make_shared<testing::FakeScheduleClock>(9'000'000'000'000, testing::UtcTicks(2026, 6, 10, 12, 0));
    auto timer = std::make_shared<testing::FakeScheduleTimer::Shared>();
    options.timers = [timer](asio::io_context&) { return std::make_unique<testing::FakeScheduleTimer>(timer); };
    ScheduleManager schedules(std::move(options));
    ProgramSchedules services(schedules, nullptr);

    services.Start();
    EXPECT_EQ(RuntimeOfManager(schedules).at("task_count"), 1);

    ASSERT_TRUE(config.Set("", json{{"schedule", {{"tasks", json::array()}}}}));
    services.Reload();
    EXPECT_EQ(RuntimeOfManager(schedules).at("task_count"), 0);

    services.Shutdown();
    std::atomic<int> answers{0};
    schedules.QueryRuntime([&answers](json) { ++answers; });
    EXPECT_EQ(answers.load(), 0);
}

// A due task's dispatch report, given to the call the main window makes, reaches the runtime receiver
// start-up hands over, as the document that names the task running.
TEST(ProgramSchedulesTest, TheDispatchReportGoesToTheReceiverTheyWereGiven) {
    ConfigManager config;
    ScheduleManager schedules({ScheduleConfigSource(config)});
    auto received = std::make_shared<std::promise<json>>();
    ProgramSchedules services(schedules, [received](json document) { received->set_value(std::move(document)); });

    services.MarkTaskStarted(ScheduleTaskContext{"t1", "Backup", "act", "every 1m"});
    auto answer = received->get_future();
    ASSERT_EQ(answer.wait_for(kRuntimeAnswerPatience), std::future_status::ready);
    const json document = answer.get();
    EXPECT_EQ(document.at("type"), "schedule_runtime_update");
    EXPECT_EQ(document.at("active_count"), 1);
    ASSERT_EQ(document.at("tasks").size(), 1u);
    EXPECT_EQ(document.at("tasks")[0].at("id"), "t1");
    schedules.Shutdown();
}

}  // namespace
}  // namespace quorv
