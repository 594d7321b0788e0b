#include "lumo/platform/message_dispatcher.h"

#include <atomic>
#include <optional>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>
#include <asio/strand.hpp>

namespace lumo {

namespace {

// One queue: an event loop that is only polled, a strand that keeps its tasks in order, and a work guard
// so that an empty loop keeps accepting posts.
struct PolledQueue {
    asio::io_context context{1};
    asio::strand<asio::io_context::executor_type> strand{asio::make_strand(context)};
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard{asio::make_work_guard(context)};

    size_t ran = 0;  // tasks run by the current poll (a strand runs several tasks as one handler)

    void post(Win32MessageDispatcher::Task task) {
        asio::post(strand, [this, task = std::move(task)]() mutable {
            ++ran;
            task();
        });
    }

    size_t poll() {
        if (context.stopped())
            return 0;
        ran = 0;
        // poll() runs only handlers that are ready now; an exception leaves the rest queued.
        context.poll();
        return ran;
    }

    void stop() {
        guard.reset();
        context.stop();
    }
};

}  // namespace

struct Win32MessageDispatcher::Queues {
    PolledQueue ui;
    PolledQueue frame;
    std::atomic<bool> shutDown{false};
};

Win32MessageDispatcher::Win32MessageDispatcher() : queues_(std::make_unique<Queues>()) {}

Win32MessageDispatcher::~Win32MessageDispatcher() {
    shutdown();
}

void Win32MessageDispatcher::postUiTask(Task task) {
    if (queues_->shutDown)
        return;
    queues_->ui.post(std::move(task));
}

void Win32MessageDispatcher::postFrameTask(Task task) {
    if (queues_->shutDown)
        return;
    queues_->frame.post(std::move(task));
}

size_t Win32MessageDispatcher::pollUiTasks() {
    return queues_->shutDown ? 0 : queues_->ui.poll();
}

size_t Win32MessageDispatcher::pollFrameTasks() {
    return queues_->shutDown ? 0 : queues_->frame.poll();
}

void Win32MessageDispatcher::shutdown() {
    if (queues_->shutDown.exchange(true))
        return;
    queues_->ui.stop();
    queues_->frame.stop();
}

bool Win32MessageDispatcher::isShutDown() const {
    return queues_->shutDown;
}

}  // namespace lumo
