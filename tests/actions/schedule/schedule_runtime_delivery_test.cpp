#include "actions/schedule/schedule_runtime_delivery.h"

#include <cstdint>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/runtime/ui_dispatch.h"
#include "app/runtime/ui_dispatch_platform.h"

namespace quorv {
namespace {

std::vector<std::uintptr_t> g_postedTokens;
bool g_acceptPosts = true;

bool AnyWindow(void*) {
    return true;
}
bool NotThisThread(void*) {
    return false;
}
bool RecordPost(void*, std::uintptr_t token) {
    if (!g_acceptPosts)
        return false;
    g_postedTokens.push_back(token);
    return true;
}

// A stand-in main window whose posted UI tasks the test runs by hand.
class ScheduleRuntimeDeliveryTest : public ::testing::Test {
protected:
    ScheduleRuntimeDeliveryTest() {
        g_postedTokens.clear();
        g_acceptPosts = true;
        previous_ = SetUiDispatchPlatformForTesting({&AnyWindow, &NotThisThread, &RecordPost});
        SetUiDispatchWindow(&window_);
    }
    ~ScheduleRuntimeDeliveryTest() override {
        for (std::uintptr_t token : g_postedTokens)
            DiscardPostedUiTask(token);
        SetUiDispatchWindow(nullptr);
        SetUiDispatchPlatformForTesting(previous_);
        SetScheduleRuntimeReceiver(nullptr);
    }

    int window_ = 0;
    UiDispatchPlatform previous_;
};

TEST_F(ScheduleRuntimeDeliveryTest, DocumentsReachTheReceiverOnTheUiThread) {
    std::vector<nlohmann::json> received;
    SetScheduleRuntimeReceiver([&](const nlohmann::json& document) { received.push_back(document); });
    PostScheduleRuntime(nlohmann::json{{"type", "schedule_runtime_update"}, {"active_count", 1}});
    EXPECT_TRUE(received.empty());  // only once the UI thread runs the task
    ASSERT_EQ(g_postedTokens.size(), 1u);
    RunPostedUiTask(g_postedTokens[0]);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].at("active_count"), 1);
}

TEST_F(ScheduleRuntimeDeliveryTest, DocumentsWithNowhereToGoAreDropped) {
    std::vector<nlohmann::json> received;
    // No receiver when the task runs: nothing happens.
    PostScheduleRuntime(nlohmann::json{{"type", "schedule_runtime_update"}});
    ASSERT_EQ(g_postedTokens.size(), 1u);
    RunPostedUiTask(g_postedTokens[0]);

    // A refused post: the receiver never sees the document.
    SetScheduleRuntimeReceiver([&](const nlohmann::json& document) { received.push_back(document); });
    g_acceptPosts = false;
    PostScheduleRuntime(nlohmann::json{{"type", "schedule_runtime_update"}});
    EXPECT_EQ(g_postedTokens.size(), 1u);
    EXPECT_TRUE(received.empty());
}

}  // namespace
}  // namespace quorv
