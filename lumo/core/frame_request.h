#pragma once
// How work that arrives outside a window's frames (an animation started, a batch of value changes) asks for a
// frame. The threads that drive the frames of an application's windows (their render threads) attach here
// while they run; a request wakes the one that drives the owner's frames, or every attached one for a null
// owner (work of no single window: unowned animations, the process-wide value batch). Nothing attached, a
// request does nothing, as nothing waits to be woken. The application owns one and hands it to its windows;
// a window made alone has one of its own.

#include <atomic>
#include <mutex>
#include <vector>

namespace lumo {

// What a frame request wakes: a driving thread's wait for its next frame.
class FrameWaker {
public:
    virtual ~FrameWaker() = default;
    // Any thread.
    virtual void wake() = 0;
};

class FrameRequests {
public:
    // Lists the waker of the thread that drives the window's frames (the window is only a key).
    void attach(const void* window, FrameWaker* waker);
    // Unlists a waker; after it returns the waker is never woken from here again.
    void detach(FrameWaker* waker);
    // Asks for a frame of the owner (null: of every attached thread); any thread.
    void requestFrameFor(const void* owner);

    // One driving thread at a time (the primary) also ticks the unowned animations: true when `driver` is it
    // now, having taken the free slot or holding it already.
    bool claimPrimary(const void* driver);
    // Frees the slot when `driver` holds it.
    void releasePrimary(const void* driver);

private:
    struct Attached {
        const void* window;
        FrameWaker* waker;
    };
    std::mutex mutex_;
    std::vector<Attached> attached_;
    std::atomic<const void*> primary_{nullptr};
};

}  // namespace lumo
