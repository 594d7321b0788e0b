#pragma once
// Runs tasks strictly one after another, in queue order, on threads it does not own: the owner
// supplies an executor that hands a job to some pool. Used for save dialogs, so that they open one
// at a time.

#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace quorv {

class SerialTaskQueue {
public:
    using Task = std::function<void()>;
    // Takes a job and arranges for it to be called once; false when it cannot accept it.
    using Executor = std::function<bool(std::function<void()>)>;

    struct Entry {
        Task task;
        Task cancel;
    };

    struct State {
        std::mutex lock;
        std::deque<Entry> pending;
        Executor executor;
        bool running = false;
        bool stopped = false;

        explicit State(Executor e) : executor(std::move(e)) {}
    };

    explicit SerialTaskQueue(Executor executor);
    ~SerialTaskQueue();
    SerialTaskQueue(const SerialTaskQueue&) = delete;
    SerialTaskQueue& operator=(const SerialTaskQueue&) = delete;

    // False (calling neither callable) when the task is empty or the queue is stopped. Otherwise
    // queues the entry; when no dispatch is under way, dispatches on the caller's thread.
    bool Enqueue(Task task, Task cancel);
    // Cancels every pending entry (their cancel callbacks run in queue order); a running task runs
    // to its end. Later Enqueue calls return false.
    void Stop();
    bool IsStopped() const;

private:
    std::shared_ptr<State> state_;
};

}  // namespace quorv
