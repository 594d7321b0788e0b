#include "overlays/keyecho/focus_query_worker.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace quorv {
namespace {

TEST(FocusQueryWorker, AnswersOnItsOwnThreadBetweenEnterAndLeave) {
    std::atomic<std::thread::id> entered{};
    std::atomic<int> left{0};
    {
        FocusQueryWorker worker([&] { entered = std::this_thread::get_id(); }, [&] { ++left; });
        for (int i = 0; i < 3; ++i) {
            const std::optional<std::thread::id> asked =
                worker.Ask<std::thread::id>([] { return std::this_thread::get_id(); }, std::chrono::seconds(10));
            ASSERT_TRUE(asked.has_value());
            EXPECT_EQ(*asked, entered.load()) << "the thread that entered answers";
            EXPECT_NE(*asked, std::this_thread::get_id());
        }
    }
    EXPECT_EQ(left.load(), 1);
}

TEST(FocusQueryWorker, AStuckQuestionCostsTheAskerOnlyItsTimeoutAndBlocksNoOtherThread) {
    std::mutex mutex;
    std::condition_variable released;
    bool release = false;
    std::atomic<int> asked{0};
    FocusQueryWorker worker(nullptr, nullptr);
    // The first question hangs, as a call into a hung program does.
    const std::optional<int> stuck = worker.Ask<int>(
        [&] {
            ++asked;
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return release; });
            return 1;
        },
        std::chrono::milliseconds(20));
    EXPECT_FALSE(stuck.has_value());
    // On a busy machine the worker may take up the question only after the asker gave up on it.
    const auto entered = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (asked.load() == 0 && std::chrono::steady_clock::now() < entered)
        std::this_thread::yield();
    EXPECT_EQ(asked.load(), 1) << "the worker never took up the first question";
    // Meanwhile a new question is not queued behind it (it would only time out as well).
    const std::optional<int> second = worker.Ask<int>(
        [&] {
            ++asked;
            return 2;
        },
        std::chrono::seconds(10));
    EXPECT_FALSE(second.has_value());
    EXPECT_EQ(asked.load(), 1) << "the second question ran";
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    released.notify_all();
    // Once the hung call returns, the worker answers again.
    std::optional<int> third;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!third && std::chrono::steady_clock::now() < deadline) {
        third = worker.Ask<int>([] { return 3; }, std::chrono::seconds(10));
        std::this_thread::yield();
    }
    EXPECT_EQ(third, 3);
}

TEST(PerWindowAnswers, ForgetsWhatWasKnownWhenTheFocusMovesToAnotherWindow) {
    struct Facts {
        bool unresponsive = false;
        int questions = 0;
    };
    int first = 0;
    int second = 0;
    PerWindowAnswers<Facts> answers;
    answers.For(&first).unresponsive = true;
    ++answers.For(&first).questions;
    EXPECT_TRUE(answers.For(&first).unresponsive);
    EXPECT_EQ(answers.For(&first).questions, 1) << "kept while the focus stays";
    EXPECT_FALSE(answers.For(&second).unresponsive);
    EXPECT_EQ(answers.For(&second).questions, 0);
    EXPECT_FALSE(answers.For(&first).unresponsive) << "coming back asks again";
}

}  // namespace
}  // namespace quorv
