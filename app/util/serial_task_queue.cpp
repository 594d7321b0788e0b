#include "app/util/serial_task_queue.h"

#include <utility>

#include "app/util/debug_log.h"

namespace quorv {
namespace {

void CallLogged(const std::function<void()>& fn, const char* what) {
    if (!fn) return;
    try {
        fn();
    } catch (const std::exception& e) {
        LogFormat("serial queue: {} threw: {}", std::string(what), e.what());
    } catch (...) {
        LogFormat("serial queue: {} threw an unknown exception", std::string(what));
    }
}

bool StartNext(const std::shared_ptr<SerialTaskQueue::State>& state) {
    for (;;) {
        SerialTaskQueue::Entry entry;
        {
            std::lock_guard<std::mutex> hold(state->lock);
            if (state->stopped || state->pending.empty()) {
                state->running = false;
                return true;
            }
            entry = std::move(state->pending.front());
            state->pending.pop_front();
        }
        auto job = [state, task = std::move(entry.task)]() {
            CallLogged(task, "a task");
            StartNext(state);
        };
        if (state->executor(std::move(job))) return true;
        CallLogged(entry.cancel, "a cancel callback");
    }
}

}  // namespace

SerialTaskQueue::SerialTaskQueue(Executor executor) : state_(std::make_shared<State>(std::move(executor))) {}

SerialTaskQueue::~SerialTaskQueue() { Stop(); }

bool SerialTaskQueue::Enqueue(Task task, Task cancel) {
    if (!task) return false;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (state_->stopped) return false;
        state_->pending.push_back(Entry{std::move(task), std::move(cancel)});
        if (state_->running) return true;
        state_->running = true;
    }
    StartNext(state_);
    return true;
}

void SerialTaskQueue::Stop() {
    std::deque<Entry> taken;
    {
        std::lock_guard<std::mutex> hold(state_->lock);
        if (state_->stopped) return;
        state_->stopped = true;
        taken.swap(state_->pending);
    }
    for (const Entry& entry : taken) CallLogged(entry.cancel, "a cancel callback during stop");
}

bool SerialTaskQueue::IsStopped() const {
    std::lock_guard<std::mutex> hold(state_->lock);
    return state_->stopped;
}

}  // namespace quorv
