#include "overlays/keyecho/focus_query_worker.h"

namespace quorv {

FocusQueryWorker::FocusQueryWorker(std::function<void()> enter, std::function<void()> leave) {
    thread_ = std::thread(
        [shared = shared_, enter = std::move(enter), leave = std::move(leave)] { Run(shared, enter, leave); });
}

FocusQueryWorker::~FocusQueryWorker() {
    bool busy = false;
    {
        std::lock_guard lock(shared_->mutex);
        shared_->stopping = true;
        busy = shared_->busy;
    }
    shared_->wake.notify_all();
    // A question stuck in a hung program would hold the join: the thread then ends on its own later.
    if (busy)
        thread_.detach();
    else
        thread_.join();
}

bool FocusQueryWorker::Post(Job job) {
    {
        std::lock_guard lock(shared_->mutex);
        if (shared_->busy || shared_->stopping)
            return false;
        shared_->busy = true;
        shared_->job = std::move(job);
    }
    shared_->wake.notify_all();
    return true;
}

void FocusQueryWorker::Run(const std::shared_ptr<Shared>& shared, const std::function<void()>& enter,
                           const std::function<void()>& leave) {
    if (enter)
        enter();
    std::unique_lock lock(shared->mutex);
    for (;;) {
        shared->wake.wait(lock, [&] { return shared->stopping || shared->job.has_value(); });
        if (!shared->job)
            break;
        Job job = std::move(*shared->job);
        shared->job.reset();
        lock.unlock();
        std::function<void()> handOver = job();
        lock.lock();
        shared->busy = false;
        lock.unlock();
        handOver();
        lock.lock();
        if (shared->stopping)
            break;
    }
    lock.unlock();
    if (leave)
        leave();
}

}  // namespace quorv
