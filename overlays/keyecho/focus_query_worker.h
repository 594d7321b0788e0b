#pragma once
// Questions about another program's focused control (UI Automation calls that cross into that program)
// asked on a thread of their own, so that a hung program cannot stall the thread that asks: the asker
// waits a bounded time, and a question that a stuck one is still holding up is not asked at all. The
// answers are kept per focused window: a window that did not answer in time is not asked again until
// the focus moves.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace quorv {

class FocusQueryWorker {
public:
    // `enter` runs first on the worker's thread (e.g. joins the multithreaded apartment and creates the
    // one client object), `leave` last.
    FocusQueryWorker(std::function<void()> enter, std::function<void()> leave);
    ~FocusQueryWorker();
    FocusQueryWorker(const FocusQueryWorker&) = delete;
    FocusQueryWorker& operator=(const FocusQueryWorker&) = delete;

    // Runs the question on the worker and waits for its answer at most `timeout`; nothing when it took
    // longer or the worker is still busy with an earlier question.
    template <typename Answer>
    std::optional<Answer> Ask(std::function<Answer()> question, std::chrono::milliseconds timeout) {
        auto state = std::make_shared<Pending<Answer>>();
        if (!Post([state, question = std::move(question)]() -> std::function<void()> {
                auto answer = std::make_shared<Answer>(question());
                return [state, answer] {
                    std::lock_guard lock(state->mutex);
                    state->answer = std::move(*answer);
                    state->done.notify_all();
                };
            }))
            return std::nullopt;
        std::unique_lock lock(state->mutex);
        state->done.wait_for(lock, timeout, [&] { return state->answer.has_value(); });
        return state->answer;
    }

private:
    template <typename Answer>
    struct Pending {
        std::mutex mutex;
        std::condition_variable done;
        std::optional<Answer> answer;
    };

    // Shared with the thread, which may outlive this object when a question never returns.
    // A job answers with what hands its answer over, which runs once the worker is free again.
    using Job = std::function<std::function<void()>()>;
    struct Shared {
        std::mutex mutex;
        std::condition_variable wake;
        std::optional<Job> job;
        bool busy = false;
        bool stopping = false;
    };

    // False when a question is still running or waiting.
    bool Post(Job job);
    static void Run(const std::shared_ptr<Shared>& shared, const std::function<void()>& enter,
                    const std::function<void()>& leave);

    std::shared_ptr<Shared> shared_ = std::make_shared<Shared>();
    std::thread thread_;
};

// What is known about the focused window's control: nothing after the focus moved to another window.
template <typename Facts>
class PerWindowAnswers {
public:
    Facts& For(const void* window) {
        if (window != window_) {
            window_ = window;
            facts_ = Facts{};
        }
        return facts_;
    }

private:
    const void* window_ = nullptr;
    Facts facts_{};
};

}  // namespace quorv
