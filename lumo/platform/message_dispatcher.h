#pragma once
// The two task queues of a toolkit window: UI-thread tasks, which wake the window procedure with a private
// message, and frame tasks, which the render thread runs at the start of every frame. Both are only polled,
// never run by threads of their own; tasks of one queue run one at a time in posting order.

#include <cstddef>
#include <functional>
#include <memory>

namespace lumo {

// The private message a toolkit window posts to itself to run queued UI tasks (WM_APP + 0x5A1).
inline constexpr unsigned kWakeUiTasksMessage = 0x8000u + 0x5A1u;

class Win32MessageDispatcher {
public:
    using Task = std::function<void()>;

    Win32MessageDispatcher();
    ~Win32MessageDispatcher();
    Win32MessageDispatcher(const Win32MessageDispatcher&) = delete;
    Win32MessageDispatcher& operator=(const Win32MessageDispatcher&) = delete;

    // Queue a task; safe from any thread. After shutdown the task is dropped without running.
    void postUiTask(Task task);
    void postFrameTask(Task task);

    // Run every ready task of the queue without waiting and return how many ran. An exception from a task
    // reaches the caller; the tasks behind it stay queued for the next poll.
    size_t pollUiTasks();
    size_t pollFrameTasks();

    // Drops the queued tasks of both queues; later posts are never run.
    void shutdown();
    bool isShutDown() const;

private:
    struct Queues;
    std::unique_ptr<Queues> queues_;
};

}  // namespace lumo
