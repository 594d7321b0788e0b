#include "shell/stop_order.h"

#include <exception>

#include "app/runtime/main_window_services.h"
#include "app/runtime/startup_services.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

LifecycleStep Step(std::string_view name, std::function<void()> run) {
    return {name, std::move(run)};
}

}  // namespace

std::vector<LifecycleStep> NormalStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                           const StopActions& actions) {
    return {
        Step("Lua runner", actions.stopLuaRunner),
        Step("brightness worker", [&services] { services.brightnessWorker.Stop(); }),
        Step("schedules", [&schedules] { schedules.Shutdown(); }),
        Step("save dialogs", [&services] { services.saveDialogs.Stop(); }),
        Step("error reports", [&services] { services.telemetryShutdown.Stop(); }),
        Step("thread pools", actions.joinThreadPools),
        Step("frame module", actions.closeFrameModule),
        Step("GDI+ and OLE", actions.shutdownGdiplusAndOle),
        Step("single-instance mutex", actions.closeInstanceMutex),
    };
}

std::vector<LifecycleStep> WindowFailureStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                                  const StopActions& actions) {
    return {
        Step("Lua runner", actions.stopLuaRunner),
        Step("brightness worker", [&services] { services.brightnessWorker.Stop(); }),
        Step("schedules", [&schedules] { schedules.Shutdown(); }),
        Step("save dialogs", [&services] { services.saveDialogs.Stop(); }),
        Step("error reports", [&services] { services.telemetryShutdown.Stop(); }),
        Step("thread pools", actions.joinThreadPools),
        Step("frame module", actions.closeFrameModule),
        Step("GDI+ and OLE", actions.shutdownGdiplusAndOle),
    };
}

int RunLifecycleSteps(std::string_view phase, const std::vector<LifecycleStep>& steps) {
    int failures = 0;
    for (const LifecycleStep& step : steps) {
        LogFormat("[Startup] {}: {}", phase, step.name);
        if (!step.run) {
            continue;
        }
        try {
            step.run();
        } catch (const std::exception& e) {
            ++failures;
            LogFormat("[Startup] {}: {} failed: {}", phase, step.name, e.what());
        } catch (...) {
            ++failures;
            LogFormat("[Startup] {}: {} failed: unknown exception", phase, step.name);
        }
    }
    return failures;
}

}  // namespace quorv

namespace quorv {

int RunLifecycleStepsBefore(std::string_view phase, const std::vector<LifecycleStep>& steps,
                            const StopDeadline& deadline) {
    int failures = 0;
    for (const LifecycleStep& step : steps) {
        if (deadline.now() >= deadline.at) {
            ++failures;
            LogFormat("[Startup] {}: {} skipped: no time left", phase, step.name);
            continue;
        }
        if (deadline.starting)
            deadline.starting(step.name);
        failures += RunLifecycleSteps(phase, {step});
    }
    return failures;
}

StopWatchdog::StopWatchdog(StopDeadline::Clock::time_point at, std::function<void(std::string_view step)> overrun) {
    thread_ = std::thread([this, at, overrun = std::move(overrun)] {
        std::unique_lock<std::mutex> hold(lock_);
        if (wake_.wait_until(hold, at, [this] { return finished_; }))
            return;
        const std::string step = running_;
        hold.unlock();
        if (overrun)
            overrun(step);
    });
}

StopWatchdog::~StopWatchdog() {
    Finish();
}

void StopWatchdog::Running(std::string_view step) {
    std::lock_guard<std::mutex> hold(lock_);
    running_.assign(step);
}

void StopWatchdog::Finish() {
    {
        std::lock_guard<std::mutex> hold(lock_);
        finished_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
}

}  // namespace quorv
