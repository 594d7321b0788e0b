#include <windows.h>

#include <exception>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "base/steady_clock.h"
#include "base/thread_names.h"
#include "lumo/core/animation.h"
#include "lumo/core/batch_update_manager.h"
#include "lumo/core/frame_request.h"
#include "lumo/core/logging.h"
#include "lumo/platform/frame_pacing.h"
#include "lumo/platform/render_thread.h"
#include "lumo/platform/surface.h"
#include "lumo/platform/win32_window.h"

#ifndef CREATE_WAITABLE_TIMER_HIGH_RESOLUTION
#define CREATE_WAITABLE_TIMER_HIGH_RESOLUTION 0x00000002
#endif

namespace lumo {

namespace {

std::optional<int> monitorRefreshRate(HWND hwnd) {
    HMONITOR monitor = MonitorFromWindow(hwnd, MONITOR_DEFAULTTONEAREST);
    if (!monitor)
        return std::nullopt;
    MONITORINFOEXW info{};
    info.cbSize = sizeof(info);
    if (!GetMonitorInfoW(monitor, &info))
        return std::nullopt;
    DEVMODEW mode{};
    mode.dmSize = sizeof(mode);
    if (!EnumDisplaySettingsW(info.szDevice, ENUM_CURRENT_SETTINGS, &mode))
        return std::nullopt;
    return static_cast<int>(mode.dmDisplayFrequency);
}

// Sleeps on an auto-reset event, with a high-resolution waitable timer for the deadline of a paced frame.
class TimerRenderWaiter : public RenderWaiter {
public:
    TimerRenderWaiter(HANDLE event, HANDLE timer) : event_(event), timer_(timer) {}
    ~TimerRenderWaiter() override {
        CloseHandle(event_);
        CloseHandle(timer_);
    }
    TimerRenderWaiter(const TimerRenderWaiter&) = delete;
    TimerRenderWaiter& operator=(const TimerRenderWaiter&) = delete;

    void sleep(int64_t timeoutNs) override {
        if (timeoutNs < 0) {
            if (WaitForSingleObject(event_, INFINITE) == WAIT_FAILED)
                throw std::runtime_error("Cannot wait for render work");
            return;
        }
        LARGE_INTEGER due;
        due.QuadPart = relativeTimerDueTime(timeoutNs);
        if (!SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE))
            throw std::runtime_error("Cannot arm render deadline timer");
        HANDLE handles[2] = {event_, timer_};
        if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) == WAIT_FAILED)
            throw std::runtime_error("Cannot wait for render deadline");
    }
    void wake() override { SetEvent(event_); }

private:
    HANDLE event_;
    HANDLE timer_;
};

// The event-and-timer waiter; the portable one where either cannot be made.
std::unique_ptr<RenderWaiter> makeRenderWaiter() {
    HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, CREATE_WAITABLE_TIMER_HIGH_RESOLUTION, TIMER_ALL_ACCESS);
    if (!timer)  // systems without high-resolution timers still pace with an ordinary one
        timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
    if (event && timer)
        return std::make_unique<TimerRenderWaiter>(event, timer);
    if (event)
        CloseHandle(event);
    if (timer)
        CloseHandle(timer);
    return makeConditionRenderWaiter();
}

// Runs a batch flush; a throwing notification is logged and the render thread carries on.
void flushManager(BatchUpdateManager* manager, const std::string& tag) {
    if (!manager)
        return;
    try {
        manager->flush();
    } catch (const std::exception& e) {
        getLogger("render")->error("[{}] value notification failed: {}", tag, e.what());
    } catch (...) {
        getLogger("render")->error("[{}] value notification failed: unknown exception", tag);
    }
}

// Waits until `done` holds, checking it again whenever one of the events is set, while dispatching messages
// other threads send to this thread's windows (posted messages stay queued): work on the render thread that
// touches a window of this thread can make the system send it one. A failed wait returns and leaves the
// decision to the caller. A wait that takes long is logged once, so a stuck frame leaves a trace.
void waitAnsweringSentMessages(const std::vector<HANDLE>& events, const std::function<bool()>& done,
                               const std::string& tag, const char* waitingFor) {
    if (events.empty())
        return;
    const DWORD count = static_cast<DWORD>(events.size());
    const int64_t warnAt = base::SystemSteadyClock().SteadyMs() + 2000;
    bool warned = false;
    while (!done()) {
        const int64_t now = base::SystemSteadyClock().SteadyMs();
        const DWORD timeout = warned ? INFINITE : static_cast<DWORD>(now < warnAt ? warnAt - now : 0);
        const DWORD r = MsgWaitForMultipleObjectsEx(count, events.data(), timeout, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0 + count) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (r == WAIT_TIMEOUT) {
            getLogger("render")->warn("[RenderThread] window={} still {} after 2 s", tag, waitingFor);
            warned = true;
            continue;
        }
        if (r == WAIT_FAILED)
            return;
    }
}

bool eventSet(void* event) {
    return WaitForSingleObject(static_cast<HANDLE>(event), 0) == WAIT_OBJECT_0;
}

}  // namespace

RenderThread::RenderThread() : scheduler_(std::make_unique<RenderScheduler>(makeRenderWaiter())) {}

RenderThread::~RenderThread() {
    stop();
    if (exitedEvent)
        CloseHandle(static_cast<HANDLE>(exitedEvent));
    if (heldEvent)
        CloseHandle(static_cast<HANDLE>(heldEvent));
}

bool RenderThread::claimPrimary() {
    primary = frames_->claimPrimary(this);
    return primary;
}

void RenderThread::releasePrimary() {
    if (!primary)
        return;
    frames_->releasePrimary(this);
    primary = false;
    // Another render thread takes the unowned animations over at its next frame.
    if (animations_->hasRunning(nullptr))
        frames_->requestFrameFor(nullptr);
}

void RenderThread::start(Win32Window* w) {
    if (running.load())
        return;
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        thread.join();
    }
    if (!exitedEvent)
        exitedEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (exitedEvent)
        ResetEvent(static_cast<HANDLE>(exitedEvent));
    if (!heldEvent)
        heldEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    pauseWanted_.store(false);
    window = w;
    windowTag = w->tag();
    const std::optional<int> hz = monitorRefreshRate(static_cast<HWND>(w->nativeHandle()));
    refreshRate = effectiveRefreshRate(hz);
    frameInterval = frameIntervalSeconds(hz, w->options.maxFrameRate);
    getLogger("render")->info("[RenderThread] pacing window={} refresh={}Hz interval={:.3f}ms", w->tag(), refreshRate,
                              frameInterval * 1000.0);
    scheduler_->start(frameInterval, w->options.maxFrameRate == 0);
    if (frames_)
        frames_->detach(scheduler_.get());  // a thread that ended by itself is still listed
    frames_ = w->options.frameRequests;
    animations_ = w->options.animations;
    frames_->attach(w, scheduler_.get());
    running.store(true);
    try {
        thread = std::thread([this] { run(); });
    } catch (...) {
        running.store(false);
        frames_->detach(scheduler_.get());
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

void RenderThread::stop() {
    if (running.exchange(false))
        scheduler_->stop();
    {
        std::lock_guard<std::mutex> lock(holdMutex_);
        pauseWanted_.store(false);
    }
    holdCondition_.notify_all();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        if (exitedEvent)
            waitAnsweringSentMessages({static_cast<HANDLE>(exitedEvent)}, [this] { return eventSet(exitedEvent); },
                                      windowTag, "ending");
        thread.join();
    }
    if (frames_)
        frames_->detach(scheduler_.get());
    threadId.store(0);
}

void RenderThread::pause() {
    if (!running.load() || !thread.joinable())
        return;
    if (thread.get_id() == std::this_thread::get_id())
        throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
    {
        std::lock_guard<std::mutex> lock(holdMutex_);
        pauseWanted_.store(true);
    }
    scheduler_->wake();
    std::vector<HANDLE> events;
    for (void* event : {heldEvent, exitedEvent})
        if (event)
            events.push_back(static_cast<HANDLE>(event));
    waitAnsweringSentMessages(
        events,
        [this] {
            std::lock_guard<std::mutex> lock(holdMutex_);
            return held_ || !running.load();
        },
        windowTag, "finishing its frame for a pause");
}

void RenderThread::resume() {
    {
        std::lock_guard<std::mutex> lock(holdMutex_);
        if (!pauseWanted_.load())
            return;
        pauseWanted_.store(false);
    }
    holdCondition_.notify_all();
    scheduler_->wake();
}

void RenderThread::holdWhilePaused() {
    if (!pauseWanted_.load())
        return;
    // Unowned animations go on with another window's thread, and the surface is free for the pausing
    // thread to draw with meanwhile.
    releasePrimary();
    window->surface()->endFrame();
    std::unique_lock<std::mutex> lock(holdMutex_);
    held_ = true;
    if (heldEvent)
        SetEvent(static_cast<HANDLE>(heldEvent));
    holdCondition_.wait(lock, [this] { return !pauseWanted_.load() || !running.load(); });
    held_ = false;
}

void RenderThread::wake() {
    scheduler_->wake();
}

bool RenderThread::windowBusy() const {
    const Win32Window* w = window;
    if (w->pendingFrame > 0 && w->root)
        return true;  // a frame asked for during the last one, or one to try again
    AnimationTicker& ticker = *animations_;
    if (ticker.hasRunning(w) || (primary && ticker.hasRunning(nullptr)))
        return true;
    // A per-frame callback (pointer sampling of an overlay) asks for every frame while the window is shown.
    return w->onFrame && IsWindowVisible(static_cast<HWND>(w->nativeHandle()));
}

void RenderThread::loop() {
    Win32Window* w = window;
    spdlog::logger* log = getLogger("render");
    log->info("[RenderThread] loop enter window={}", w ? w->tag() : std::string("<none>"));
    if (!w || !w->surface()) {
        log->error("[RenderThread] loop exit early: window or surface is null");
        running.store(false);
        return;
    }
    threadId.store(GetCurrentThreadId());
    w->setRenderThreadId(GetCurrentThreadId());
    claimPrimary();
    scheduler_->enter();
    bool busy = false;
    while (running.load()) {
        const std::optional<double> elapsed = scheduler_->waitForFrame(busy);
        if (!elapsed || !running.load())
            break;
        if (pauseWanted_.load()) {
            holdWhilePaused();
            // Goes on as if it had just started: the pause is no animation time, and the next frame, due at
            // once, shows what changed meanwhile.
            scheduler_->enter();
            busy = false;
            continue;
        }
        w->runFrameTasks();
        bool rendered = false;
        {
            std::lock_guard<std::recursive_mutex> frameLock(w->frameMutex);
            AnimationOwnerScope owner(w, *animations_, w->options.clock);
            if (!primary)
                claimPrimary();
            animations_->tick(static_cast<float>(*elapsed), w);
            if (primary)
                animations_->tick(static_cast<float>(*elapsed), nullptr);
            flushManager(w->batchUpdateManager.get(), w->tag());
            flushManager(BatchUpdateManager::global().get(), w->tag());
            if (w->onFrame)
                w->onFrame();
            if (w->pendingFrame > 0) {
                log->debug("[RenderThread] pending frame detected, renderImmediate begin");
                rendered = w->onRender().attempted;
                log->debug("[RenderThread] renderImmediate end");
            }
        }
        // Outside the frame lock: the raiser takes it only while it builds the tree.
        if (rendered)
            w->raiseAutomationEvents();
        std::lock_guard<std::recursive_mutex> frameLock(w->frameMutex);
        busy = windowBusy();
    }
    scheduler_->leave();
    releasePrimary();
    log->info("[RenderThread] loop exit");
    w->surface()->endFrame();
    w->setRenderThreadId(0);
}

void RenderThread::run() {
    Win32Window* w = window;
    base::NameCurrentThread("render " + windowTag);
    try {
        loop();
    } catch (const std::exception& e) {
        getLogger("render")->error("[RenderThread] failed: {}", e.what());
        if (w && w->nativeHandle())
            PostMessageW(static_cast<HWND>(w->nativeHandle()), WM_CLOSE, 0, 0);
    } catch (...) {
        getLogger("render")->error("[RenderThread] failed: unknown exception");
        if (w && w->nativeHandle())
            PostMessageW(static_cast<HWND>(w->nativeHandle()), WM_CLOSE, 0, 0);
    }
    scheduler_->leave();
    releasePrimary();
    try {
        if (w && w->surface())
            w->surface()->endFrame();
    } catch (...) {
        getLogger("render")->error("[RenderThread] context release failed");
        if (w && w->nativeHandle())
            PostMessageW(static_cast<HWND>(w->nativeHandle()), WM_CLOSE, 0, 0);
    }
    if (w)
        w->setRenderThreadId(0);
    base::ForgetCurrentThreadName();
    running.store(false);
    if (exitedEvent)
        SetEvent(static_cast<HANDLE>(exitedEvent));
}

}  // namespace lumo
