#include <windows.h>

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "base/steady_clock.h"
#include "lumo/core/animation.h"
#include "lumo/core/batch_update_manager.h"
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

std::atomic<RenderThread*> primarySlot{nullptr};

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

// Waits for the event while dispatching messages other threads send to this thread's windows (posted
// messages stay queued). Without the event it returns at once and the caller's join waits as before.
// A thread that takes long to end is logged once, so a stuck frame leaves a trace.
void waitAnsweringSentMessages(void* event, const std::string& tag) {
    if (!event)
        return;
    HANDLE handle = static_cast<HANDLE>(event);
    const int64_t warnAt = base::SystemSteadyClock().SteadyMs() + 2000;
    bool warned = false;
    for (;;) {
        const int64_t now = base::SystemSteadyClock().SteadyMs();
        const DWORD timeout = warned ? INFINITE : static_cast<DWORD>(now < warnAt ? warnAt - now : 0);
        const DWORD r = MsgWaitForMultipleObjectsEx(1, &handle, timeout, QS_SENDMESSAGE, 0);
        if (r == WAIT_OBJECT_0 + 1) {
            MSG msg;
            PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
            continue;
        }
        if (r == WAIT_TIMEOUT) {
            getLogger("render")->warn("[RenderThread] window={} still ending after 2 s", tag);
            warned = true;
            continue;
        }
        return;  // signalled, or the wait failed: the join decides
    }
}

}  // namespace

RenderThread::RenderThread() : scheduler_(std::make_unique<RenderScheduler>(makeRenderWaiter())) {}

RenderThread::~RenderThread() {
    stop();
    if (exitedEvent)
        CloseHandle(static_cast<HANDLE>(exitedEvent));
}

bool RenderThread::claimPrimary() {
    RenderThread* expected = nullptr;
    primary = primarySlot.compare_exchange_strong(expected, this);
    return primary;
}

void RenderThread::releasePrimary() {
    if (!primary)
        return;
    RenderThread* expected = this;
    primarySlot.compare_exchange_strong(expected, nullptr);
    primary = false;
    // Another render thread takes the unowned animations over at its next frame.
    if (AnimationTicker::instance().hasRunning(nullptr))
        wakeRenderSchedulers(nullptr);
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
    window = w;
    windowTag = w->tag();
    const std::optional<int> hz = monitorRefreshRate(static_cast<HWND>(w->nativeHandle()));
    refreshRate = effectiveRefreshRate(hz);
    frameInterval = frameIntervalSeconds(hz, w->options.maxFrameRate);
    getLogger("render")->info("[RenderThread] pacing window={} refresh={}Hz interval={:.3f}ms", w->tag(), refreshRate,
                              frameInterval * 1000.0);
    scheduler_->start(frameInterval, w->options.maxFrameRate == 0);
    detachRenderScheduler(scheduler_.get());  // a thread that ended by itself is still listed
    attachRenderScheduler(w, scheduler_.get());
    running.store(true);
    try {
        thread = std::thread([this] { run(); });
    } catch (...) {
        running.store(false);
        detachRenderScheduler(scheduler_.get());
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    }
}

void RenderThread::stop() {
    if (running.exchange(false))
        scheduler_->stop();
    if (thread.joinable()) {
        if (thread.get_id() == std::this_thread::get_id())
            throw std::system_error(std::make_error_code(std::errc::resource_deadlock_would_occur));
        waitAnsweringSentMessages(exitedEvent, windowTag);
        thread.join();
    }
    detachRenderScheduler(scheduler_.get());
    threadId.store(0);
}

void RenderThread::wake() {
    scheduler_->wake();
}

bool RenderThread::windowBusy() const {
    const Win32Window* w = window;
    if (w->pendingFrame > 0 && w->root)
        return true;  // a frame asked for during the last one, or one to try again
    AnimationTicker& ticker = AnimationTicker::instance();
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
        w->runFrameTasks();
        bool rendered = false;
        {
            std::lock_guard<std::recursive_mutex> frameLock(w->frameMutex);
            AnimationOwnerScope owner(w, w->options.clock);
            if (!primary)
                claimPrimary();
            AnimationTicker::instance().tick(static_cast<float>(*elapsed), w);
            if (primary)
                AnimationTicker::instance().tick(static_cast<float>(*elapsed), nullptr);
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
    running.store(false);
    if (exitedEvent)
        SetEvent(static_cast<HANDLE>(exitedEvent));
}

}  // namespace lumo
