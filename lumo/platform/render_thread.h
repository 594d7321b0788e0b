#pragma once
// The per-window render thread: paced by a high-resolution waitable timer at the monitor's refresh rate (or the
// window's frame-rate cap), it runs the window's frame tasks, ticks animations, flushes batched value changes
// and renders a frame whenever one is pending.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

namespace lumo {

class Win32Window;

class RenderThread {
public:
    RenderThread() = default;
    ~RenderThread();
    RenderThread(const RenderThread&) = delete;
    RenderThread& operator=(const RenderThread&) = delete;

    // Reads the monitor's refresh rate, sets the interval and starts the thread; nothing when it runs.
    void start(Win32Window* window);
    // Stops and joins the thread; must not be called from the render thread itself. While it waits, the
    // calling thread keeps answering messages sent to its windows: work on the render thread that touches a
    // window of the calling thread can make the system send it one, and a join that did not answer would
    // wait forever.
    void stop();
    bool isRunning() const { return running.load(); }
    // Asks the waiting thread for a frame as soon as possible (a resize waits for one).
    void wake();

    std::mutex mutex;
    std::condition_variable condition;
    void* wakeEvent = nullptr;      // auto-reset event
    void* deadlineTimer = nullptr;  // high-resolution waitable timer
    void* exitedEvent = nullptr;    // manual-reset, set when the thread's work has ended
    bool wakeRequested = false;
    Win32Window* window = nullptr;
    std::string windowTag;  // for log lines written after the window may be gone
    std::thread thread;
    std::atomic<uint32_t> threadId{0};
    std::atomic<bool> running{false};
    bool primary = false;
    int64_t lastFrameTime = 0;
    double frameInterval = 1.0 / 60.0;
    int refreshRate = 60;

private:
    void run();
    void loop();
    void waitForDeadline();
    bool claimPrimary();
    void releasePrimary();
};

}  // namespace lumo
