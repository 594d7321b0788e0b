#include "lumo/core/headless_window.h"

#include <cmath>

#include "lumo/core/animation.h"
#include "lumo/core/canvas.h"

namespace lumo {

HeadlessWindow::HeadlessWindow(const WindowOptions& opts, bool withRenderThread)
    : Window(opts), withRenderThread_(withRenderThread) {
    running = true;
    if (withRenderThread_)
        startRenderThread();
}

HeadlessWindow::~HeadlessWindow() {
    stopRenderThread();
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    if (root)
        root->attach(nullptr);
}

void HeadlessWindow::startRenderThread() {
    std::lock_guard<std::mutex> lock(queueMutex_);
    if (threadRunning_)
        return;
    stop_ = false;
    threadRunning_ = true;
    thread_ = std::thread([this] { loop(); });
}

void HeadlessWindow::stopRenderThread() {
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!threadRunning_)
            return;
        stop_ = true;
    }
    queueCv_.notify_all();
    thread_.join();
    std::lock_guard<std::mutex> lock(queueMutex_);
    threadRunning_ = false;
}

bool HeadlessWindow::isRenderThreadRunning() const {
    std::lock_guard<std::mutex> lock(queueMutex_);
    return threadRunning_;
}

bool HeadlessWindow::isRenderThread() const {
    if (!withRenderThread_)
        return true;
    return std::this_thread::get_id() == thread_.get_id();
}

void HeadlessWindow::post(std::function<void()> task) {
    if (!withRenderThread_) {
        task();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        queue_.push_back(std::move(task));
        ++posted_;
    }
    queueCv_.notify_all();
}

void HeadlessWindow::loop() {
    for (;;) {
        std::function<void()> task;
        {
            std::unique_lock<std::mutex> lock(queueMutex_);
            queueCv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (queue_.empty())
                return;
            task = std::move(queue_.front());
            queue_.pop_front();
        }
        {
            AnimationOwnerScope owner(this, *options.animations);
            task();
        }
        {
            std::lock_guard<std::mutex> lock(queueMutex_);
            ++done_;
        }
        queueCv_.notify_all();
    }
}

void HeadlessWindow::runPendingTasks() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        tasks.swap(queue_);
        done_ += tasks.size();
    }
    for (auto& t : tasks)
        t();
}

void HeadlessWindow::waitForTasks() {
    std::unique_lock<std::mutex> lock(queueMutex_);
    const uint64_t target = posted_;
    if (!threadRunning_)
        return;
    queueCv_.wait(lock, [this, target] { return done_ >= target; });
}

Rect HeadlessWindow::renderFrame(Canvas* canvas, bool partial) {
    batchUpdateManager->flush();
    BatchUpdateManager::global()->flush();
    if (onFrame)
        onFrame();
    std::lock_guard<std::recursive_mutex> lock(frameMutex);
    AnimationOwnerScope animationOwner(this, *options.animations);
    // This window's animations advance on its own frames, under its own lock.
    options.animations->tick(0.0f, this);
    if (pendingFrame == 0)
        return {};
    if (pendingFrame == 2) {
        pendingFrame = 1;
        rebuild();
    }
    const uint64_t requestsBefore = repaintRequests;
    const Size size = logicalSize();
    pipelineOwner.beginFrame(size.width, size.height);
    const Rect whole{0, 0, size.width, size.height};
    Rect painted;
    RenderObject* ro = pipelineOwner.renderObjectRoot.get();
    if (canvas && ro) {
        if (!partial || !hasPreviousPaintState) {
            canvas->beginFrame(clientWidth, clientHeight, scale);
            canvas->clear(options.background);
            ro->computeBounds();
            ro->paint({canvas, whole, false});
            painted = whole;
            previousPaintState = ro->collectPaintState();
            hasPreviousPaintState = true;
        } else {
            PaintStateMap current = ro->collectPaintState();
            Rect damage = damageBetween(previousPaintState, current, whole);
            previousPaintState = std::move(current);
            // The parts asked for through requestRepaint count as the frame renderer counts them.
            const Rect asked = dirtyRect.intersected(whole);
            if (!asked.isEmpty())
                damage = damage.isEmpty() ? asked : damage.united(asked);
            if (!damage.isEmpty()) {
                // Snap outwards to device pixels, then keep it inside the window.
                damage = {std::floor(damage.left * scale) / scale, std::floor(damage.top * scale) / scale,
                          std::ceil(damage.right * scale) / scale, std::ceil(damage.bottom * scale) / scale};
                damage = damage.intersected(whole);
            }
            if (!damage.isEmpty()) {
                canvas->beginFrame(clientWidth, clientHeight, scale);
                canvas->save();
                canvas->clipRect(damage);
                canvas->clear(options.background);
                ro->paint({canvas, damage, true});
                canvas->restore();
                painted = damage;
            }
        }
        // A full frame paints every pixel over the cleared background: the previous frame's pixels are
        // kept only under a partial one.
        if (!painted.isEmpty())
            canvas->finalizeFrame(painted == whole);
    }
    pipelineOwner.commitFrame();
    if (repaintRequests == requestsBefore) {
        dirtyRect = {};
        widgetDirty = false;
        pendingFrame = 0;
    } else if (pendingFrame < 1) {
        pendingFrame = 1;
    }
    return painted;
}

}  // namespace lumo
