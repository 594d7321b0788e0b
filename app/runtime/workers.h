#pragma once
// Named workers (one thread with its own event loop, owned by one service), thread pools for short
// independent jobs, and the program's two pools (background and I/O) with the post function that hands
// their consumers' jobs to them.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <asio/executor_work_guard.hpp>
#include <asio/io_context.hpp>
#include <asio/post.hpp>

namespace quorv {

class IoWorker {
public:
    explicit IoWorker(std::string name);
    ~IoWorker();
    IoWorker(const IoWorker&) = delete;
    IoWorker& operator=(const IoWorker&) = delete;

    // True when the worker runs afterwards (also when it already ran).
    bool Start();
    // How long a stop waits for the event loop to run out of work before it stops the loop.
    static constexpr std::chrono::milliseconds kDrainLimit{10000};

    // Lets queued jobs run out, joins the thread and stops the event loop. Owners cancel their
    // timers and close their sockets first; work still waiting after `drainLimit` (a timer that
    // re-arms itself, a socket nobody closed) is logged and dropped, so a stop always returns.
    // Never call it from the worker's own thread.
    void Stop(std::chrono::milliseconds drainLimit = kDrainLimit);
    bool IsRunning() const;
    // True on the worker's own thread (jobs that must not wait for the worker ask it). Any thread may ask,
    // also while the worker starts or stops.
    bool RunsOnThisThread() const { return loopThread_.load() == std::this_thread::get_id(); }

    const std::string& Name() const { return name_; }
    asio::io_context& Context() { return context_; }

    // Posts a job to the worker's event loop.
    template <typename F>
    void Post(F&& job) {
        asio::post(context_, std::forward<F>(job));
    }

private:
    void Run();

    std::string name_;
    asio::io_context context_;
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> guard_;
    std::thread thread_;
    // The thread inside the event loop (none while stopped): set by that thread before its first job, so
    // a job queued before the start already sees it; `thread_` itself is only the owner's.
    std::atomic<std::thread::id> loopThread_{};
    mutable std::mutex lock_;
    std::condition_variable loopEnded_;
    bool running_ = false;
    bool loopRunning_ = false;  // the thread is inside its event loop
};

// Up to `threads` threads run the posted jobs. A thread starts when a job finds none free, and one that found no
// job for `idleEnd` ends, so a pool that has nothing to do holds no thread (under Wine each thread keeps about
// 1 MB resident).
class ThreadPool {
public:
    static constexpr std::chrono::milliseconds kIdleEnd{10000};

    ThreadPool(std::string name, unsigned threads, std::chrono::milliseconds idleEnd = kIdleEnd);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // False when the pool has been joined (the task is destroyed unrun) or no thread could run it.
    bool Post(std::function<void()> task);
    // Refuses later posts, lets every queued job finish and joins the threads. Idempotent. Never call it from
    // one of the pool's jobs.
    void Join();

    const std::string& Name() const { return name_; }
    // The most threads it runs at once.
    unsigned ThreadCount() const { return threadCount_; }
    // The threads it has now.
    unsigned RunningThreads() const;

private:
    void Work();
    // Joins the threads that have ended. Under the lock.
    void JoinEnded();

    const std::string name_;
    const unsigned threadCount_;
    const std::chrono::milliseconds idleEnd_;
    mutable std::mutex lock_;
    std::condition_variable wake_;  // a job was queued, or the join began
    std::deque<std::function<void()>> jobs_;
    std::vector<std::thread> threads_;      // every thread started and not joined yet
    std::vector<std::thread::id> ended_;    // those of them that have left their loop
    unsigned alive_ = 0;                    // threads in their loop
    unsigned waiting_ = 0;                  // of them, those waiting for a job
    bool stopped_ = false;
};

// How a consumer hands a job to a pool (or another thread): false when the job was refused (the pool
// was joined, or the job could not be queued); the job is then destroyed unrun.
using PostJob = std::function<bool(std::function<void()>)>;

// A post to `pool`, which outlives every use of the post.
PostJob PostTo(ThreadPool& pool);

// Threads of the background pool for a reported hardware concurrency: 2 to 4.
unsigned BackgroundPoolThreads(unsigned hardwareConcurrency);

// The program's two pools: "background" (BackgroundPoolThreads of the machine) for short computing jobs and
// "io" (2 threads) for jobs that wait on files and the network. Each pool is made at its first post, and
// its threads come and go with its jobs (ThreadPool). Start-up makes the object before every consumer and hands each one the post it uses; the object
// outlives them all.
class ThreadPools {
public:
    ThreadPools();
    // Joins the pools (Join).
    ~ThreadPools();
    ThreadPools(const ThreadPools&) = delete;
    ThreadPools& operator=(const ThreadPools&) = delete;

    // The posts to each pool, for its consumers; false after Join or when the pool cannot start (logged).
    PostJob BackgroundPost();
    PostJob IoPost();

    // Joins the I/O pool, then the background pool (the I/O jobs may still hand work on to it): their
    // queued jobs finish, and later posts are refused. Called at the end of the run; idempotent.
    void Join();

private:
    // One pool, made at its first post; refused once joined.
    class Slot {
    public:
        Slot(std::string name, unsigned threads);
        bool Post(std::function<void()> job);
        void Join();

    private:
        const std::string name_;
        const unsigned threads_;
        std::mutex lock_;
        bool joined_ = false;
        std::unique_ptr<ThreadPool> pool_;
    };

    Slot background_;
    Slot io_;
};

}  // namespace quorv
