#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>
#include <vector>

#include "lumo/platform/message_dispatcher.h"

namespace lumo {
namespace {

TEST(MessageDispatcherTest, TenTasksRunInPostingOrderOnTheFirstPoll) {
    Win32MessageDispatcher d;
    std::vector<int> ran;
    for (int i = 0; i < 10; ++i)
        d.postUiTask([&ran, i] { ran.push_back(i); });
    EXPECT_EQ(d.pollUiTasks(), 10u);
    EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(d.pollUiTasks(), 0u) << "later wake-ups find the queue empty";
}

TEST(MessageDispatcherTest, QueuesAreSeparateAndKeepOrderAcrossThreads) {
    Win32MessageDispatcher d;
    std::vector<int> frame;
    std::vector<int> ui;
    std::thread poster([&] {
        for (int i = 0; i < 100; ++i)
            d.postFrameTask([&frame, i] { frame.push_back(i); });
    });
    poster.join();
    d.postUiTask([&] {
        ui.push_back(1);
        d.postFrameTask([&frame] { frame.push_back(100); });  // a UI task that posts a frame task
    });
    EXPECT_EQ(d.pollUiTasks(), 1u);
    EXPECT_EQ(d.pollFrameTasks(), 101u);
    ASSERT_EQ(frame.size(), 101u);
    for (int i = 0; i <= 100; ++i)
        EXPECT_EQ(frame[static_cast<size_t>(i)], i);
    EXPECT_EQ(ui.size(), 1u);
}

TEST(MessageDispatcherTest, AThrowingTaskLeavesTheRestForTheNextPoll) {
    Win32MessageDispatcher d;
    int ran = 0;
    d.postUiTask([] { throw std::runtime_error("task failed"); });
    d.postUiTask([&] { ++ran; });
    EXPECT_THROW(d.pollUiTasks(), std::runtime_error);
    EXPECT_EQ(d.pollUiTasks(), 1u);
    EXPECT_EQ(ran, 1);
}

TEST(MessageDispatcherTest, ShutdownDropsQueuedAndLaterTasksWithoutRunningThem) {
    auto counter = std::make_shared<int>(0);
    Win32MessageDispatcher d;
    d.postFrameTask([counter] { ++*counter; });
    d.shutdown();
    d.postFrameTask([counter] { ++*counter; });
    d.postUiTask([counter] { ++*counter; });
    EXPECT_EQ(d.pollFrameTasks(), 0u);
    EXPECT_EQ(d.pollUiTasks(), 0u);
    EXPECT_EQ(*counter, 0);
    EXPECT_TRUE(d.isShutDown());
}

}  // namespace
}  // namespace lumo
