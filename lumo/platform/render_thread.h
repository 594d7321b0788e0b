#pragma once
// The per-window render thread: it runs the window's frame tasks, ticks animations, flushes batched value
// changes and renders a frame whenever one is pending. While the window has work of its own (an animation, an
// unfinished frame, a per-frame callback of a shown window) frames come at the monitor's refresh rate (or the
// window's frame-rate cap), paced by a high-resolution waitable timer; without any the thread sleeps until
// something wakes it (render_scheduler.h).

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "lumo/platform/render_scheduler.h"

namespace lumo {

class AnimationTicker;
class FrameRequests;
class Win32Window;

class RenderThread {
public:
    RenderThread();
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
    // Holds the running thread between two frames until resume() or stop(): it keeps its per-thread render
    // caches (text bitmaps, shadows) and its pacing, and meanwhile draws nothing and runs no tasks, so the
    // calling thread may work on the window's tree alone. Returns once the thread is held, at once when it
    // does not run; must not be called from the render thread itself. Like stop(), the caller keeps
    // answering messages sent to its windows while it waits.
    void pause();
    // Lets a held thread go on; its next frame comes at once. Nothing when it is not held.
    void resume();
    // Whether a pause was asked for and not yet ended by resume() or stop().
    bool isPaused() const { return pauseWanted_.load(); }
    // Asks the thread for a frame as soon as possible (a resize waits for one); any thread.
    void wake();

    void* exitedEvent = nullptr;  // manual-reset, set when the thread's work has ended
    void* heldEvent = nullptr;    // auto-reset, set when the thread has stopped at a pause
    Win32Window* window = nullptr;
    std::string windowTag;  // for log lines written after the window may be gone
    std::thread thread;
    std::atomic<uint32_t> threadId{0};
    std::atomic<bool> running{false};
    bool primary = false;  // ticks the unowned animations of the window's ticker
    double frameInterval = 1.0 / 60.0;
    int refreshRate = 60;

private:
    void run();
    void loop();
    // Whether the window has work of its own after a frame (read under its frame lock).
    bool windowBusy() const;
    bool claimPrimary();
    void releasePrimary();
    // On the render thread between frames: waits while a pause is asked for and the thread runs.
    void holdWhilePaused();

    std::unique_ptr<RenderScheduler> scheduler_;
    // The window's, from the start: where the scheduler is attached, and whose animations the frames tick.
    std::shared_ptr<FrameRequests> frames_;
    std::shared_ptr<AnimationTicker> animations_;
    std::mutex holdMutex_;
    std::condition_variable holdCondition_;
    std::atomic<bool> pauseWanted_{false};
    bool held_ = false;  // under holdMutex_
};

}  // namespace lumo
