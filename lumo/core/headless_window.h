#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "lumo/core/window.h"

namespace lumo {

class Canvas;

// A window without a native window: for tests and tools that drive frames themselves. With a render thread
// it runs posted tasks on a thread of its own, so hand-off operations behave as they do on a platform window.
class HeadlessWindow : public Window {
public:
    explicit HeadlessWindow(const WindowOptions& opts = {}, bool withRenderThread = false);
    ~HeadlessWindow() override;

    void run() override {}
    void pumpMessages() override {}
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    void setCursor(Cursor kind) override { cursor = kind; }
    float scaleFactor() const override { return scale; }
    void cancelImeComposition() override { ++imeCancels; }

    void startRenderThread() override;
    void stopRenderThread() override;
    bool isRenderThreadRunning() const override;
    bool usesRenderThread() const override { return withRenderThread_; }
    bool isRenderThread() const override;
    void post(std::function<void()> task) override;
    // Runs the posted tasks queued so far on the calling thread (windows without a render thread queue
    // nothing, so this is for a stopped render thread).
    void runPendingTasks();
    // Blocks until every task posted before the call has run on the render thread.
    void waitForTasks();

    // One frame as the frame renderer draws it: delivers batched value changes, rebuilds when asked, runs the
    // pipeline, paints the whole window (or, when partial, only the area whose paint state changed) and
    // settles the pending-frame state. Returns the painted area in logical pixels (empty: nothing painted).
    Rect renderFrame(Canvas* canvas, bool partial = false);

    float scale = 1.0f;
    Cursor cursor = Cursor::arrow;
    int imeCancels = 0;
    PaintStateMap previousPaintState;
    bool hasPreviousPaintState = false;

protected:
    void resizeSurface(int width, int height) override { ++surfaceResizes; }

public:
    int surfaceResizes = 0;

private:
    void loop();

    bool open_ = true;
    bool withRenderThread_;
    mutable std::mutex queueMutex_;
    std::condition_variable queueCv_;
    std::deque<std::function<void()>> queue_;
    std::thread thread_;
    bool stop_ = false;
    bool threadRunning_ = false;
    uint64_t posted_ = 0;
    uint64_t done_ = 0;
};

}  // namespace lumo
