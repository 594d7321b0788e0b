#include "app/runtime/workers.h"

#include <exception>
#include <utility>

#include <asio/post.hpp>

#include "app/util/debug_log.h"
#include "base/thread_names.h"

namespace quorv {
namespace {

void LogJobFailure(const std::string& owner) {
    try {
        throw;
    } catch (const std::exception& e) {
        LogFormat("{}: a job failed: {}", owner, e.what());
    } catch (...) {
        LogFormat("{}: a job failed with an unknown exception", owner);
    }
}

}  // namespace

IoWorker::IoWorker(std::string name) : name_(std::move(name)) {}

IoWorker::~IoWorker() {
    Stop();
}

bool IoWorker::Start() {
    if (thread_.joinable())
        return true;
    try {
        context_.restart();
        guard_.reset();
        guard_.emplace(asio::make_work_guard(context_));
        {
            std::lock_guard<std::mutex> hold(lock_);
            loopRunning_ = true;
        }
        thread_ = std::thread([this] { Run(); });
        std::lock_guard<std::mutex> hold(lock_);
        running_ = true;
        return true;
    } catch (const std::exception& e) {
        guard_.reset();
        context_.stop();
        LogFormat("worker {} could not start: {}", name_, e.what());
    } catch (...) {
        guard_.reset();
        context_.stop();
        LogFormat("worker {} could not start", name_);
    }
    std::lock_guard<std::mutex> hold(lock_);
    loopRunning_ = false;
    return false;
}

void IoWorker::Run() {
    base::NameCurrentThread("worker " + name_);
    loopThread_.store(std::this_thread::get_id());
    for (;;) {
        try {
            context_.run();
            break;
        } catch (...) {
            LogJobFailure("worker " + name_);
        }
    }
    base::ForgetCurrentThreadName();
    std::lock_guard<std::mutex> hold(lock_);
    loopRunning_ = false;
    loopEnded_.notify_all();
}

void IoWorker::Stop(std::chrono::milliseconds drainLimit) {
    {
        std::lock_guard<std::mutex> hold(lock_);
        running_ = false;
        guard_.reset();
    }
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            LogFormat("worker {} was asked to stop itself", name_);
            std::terminate();
        }
        std::unique_lock<std::mutex> hold(lock_);
        if (!loopEnded_.wait_for(hold, drainLimit, [this] { return !loopRunning_; })) {
            LogFormat("worker {}: work still waited {} ms after the stop; its event loop is stopped", name_,
                      drainLimit.count());
            context_.stop();
        }
        hold.unlock();
        thread_.join();
        loopThread_.store(std::thread::id());
    }
    context_.stop();
}

bool IoWorker::IsRunning() const {
    std::lock_guard<std::mutex> hold(lock_);
    return running_;
}

ThreadPool::ThreadPool(std::string name, unsigned threads, std::chrono::milliseconds idleEnd)
    : name_(std::move(name)), threadCount_(threads > 0 ? threads : 1), idleEnd_(idleEnd) {}

ThreadPool::~ThreadPool() {
    Join();
}

bool ThreadPool::Post(std::function<void()> task) {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopped_)
        return false;
    JoinEnded();
    jobs_.push_back(std::move(task));
    if (jobs_.size() > waiting_ && alive_ < threadCount_) {
        try {
            threads_.emplace_back([this] { Work(); });
            ++alive_;
        } catch (const std::exception& e) {
            LogFormat("pool {}: no thread could start: {}", name_, e.what());
            if (alive_ == 0) {
                jobs_.pop_back();
                return false;
            }
        }
    }
    wake_.notify_one();
    return true;
}

void ThreadPool::Work() {
    base::NameCurrentThread("pool " + name_);
    std::unique_lock<std::mutex> hold(lock_);
    for (;;) {
        if (!jobs_.empty()) {
            std::function<void()> job = std::move(jobs_.front());
            jobs_.pop_front();
            hold.unlock();
            if (job) {
                try {
                    job();
                } catch (...) {
                    LogJobFailure("pool " + name_);
                }
            }
            // What the job holds goes before the lock is taken again.
            job = nullptr;
            hold.lock();
            continue;
        }
        if (stopped_)
            break;
        ++waiting_;
        const bool woken = wake_.wait_for(hold, idleEnd_, [this] { return stopped_ || !jobs_.empty(); });
        --waiting_;
        if (!woken)
            break;
    }
    base::ForgetCurrentThreadName();
    --alive_;
    // The last thing the thread does under the lock: whoever takes it next may join the thread.
    ended_.push_back(std::this_thread::get_id());
}

void ThreadPool::JoinEnded() {
    for (const std::thread::id id : ended_) {
        for (auto it = threads_.begin(); it != threads_.end(); ++it) {
            if (it->get_id() == id) {
                it->join();
                threads_.erase(it);
                break;
            }
        }
    }
    ended_.clear();
}

unsigned ThreadPool::RunningThreads() const {
    std::lock_guard<std::mutex> hold(lock_);
    return alive_;
}

void ThreadPool::Join() {
    std::vector<std::thread> threads;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopped_)
            return;
        stopped_ = true;
    }
    // The threads left run the queued jobs, then end.
    wake_.notify_all();
    {
        std::lock_guard<std::mutex> hold(lock_);
        threads.swap(threads_);
        ended_.clear();
    }
    for (std::thread& thread : threads)
        thread.join();
}

unsigned BackgroundPoolThreads(unsigned hardwareConcurrency) {
    if (hardwareConcurrency >= 5)
        return 4;
    if (hardwareConcurrency < 2)
        return 2;
    return hardwareConcurrency;
}

PostJob PostTo(ThreadPool& pool) {
    return [&pool](std::function<void()> job) { return pool.Post(std::move(job)); };
}

ThreadPools::Slot::Slot(std::string name, unsigned threads) : name_(std::move(name)), threads_(threads) {}

bool ThreadPools::Slot::Post(std::function<void()> job) {
    ThreadPool* pool = nullptr;
    try {
        std::lock_guard<std::mutex> hold(lock_);
        if (joined_)
            return false;
        if (!pool_)
            pool_ = std::make_unique<ThreadPool>(name_, threads_);
        pool = pool_.get();
    } catch (const std::exception& e) {
        LogFormat("{} pool unavailable: {}", name_, e.what());
        return false;
    } catch (...) {
        LogFormat("{} pool unavailable", name_);
        return false;
    }
    // A join between the look-up and the post makes the pool refuse the job.
    return pool->Post(std::move(job));
}

void ThreadPools::Slot::Join() {
    ThreadPool* pool = nullptr;
    {
        std::lock_guard<std::mutex> hold(lock_);
        joined_ = true;
        pool = pool_.get();
    }
    if (pool != nullptr)
        pool->Join();
}

ThreadPools::ThreadPools()
    : background_("background", BackgroundPoolThreads(std::thread::hardware_concurrency())), io_("io", 2) {}

ThreadPools::~ThreadPools() {
    Join();
}

PostJob ThreadPools::BackgroundPost() {
    return [this](std::function<void()> job) { return background_.Post(std::move(job)); };
}

PostJob ThreadPools::IoPost() {
    return [this](std::function<void()> job) { return io_.Post(std::move(job)); };
}

void ThreadPools::Join() {
    try {
        io_.Join();
        background_.Join();
    } catch (const std::exception& e) {
        LogFormat("joining the pools failed: {}", e.what());
    } catch (...) {
        Log("joining the pools failed");
    }
}

}  // namespace quorv
