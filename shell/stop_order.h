#pragma once
// The fixed orders in which the program stops its workers and services: after a normal run of the
// message loop, and after the main window could not be created. Each step is logged by name before
// it runs; a step that throws is logged and the next step still runs.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace quorv {

class ScheduleControl;
struct StartupServices;

struct LifecycleStep {
    std::string_view name;
    std::function<void()> run;
};

// The steps that are not calls of a service: they belong to RunApplication's own objects.
struct StopActions {
    std::function<void()> stopLuaRunner;
    std::function<void()> joinThreadPools;
    std::function<void()> closeFrameModule;  // the loop leaves the registry, the module terminates
    std::function<void()> shutdownGdiplusAndOle;
    std::function<void()> closeInstanceMutex;
};

// After the message loop: Lua runner, brightness worker, schedules, save dialogs, error reports,
// pools, frame module, GDI+ and OLE, single-instance mutex.
std::vector<LifecycleStep> NormalStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                           const StopActions& actions);

// After a failed main-window creation: Lua runner, brightness worker, schedules,
// save dialogs, error reports, pools, frame module, GDI+ and OLE.
std::vector<LifecycleStep> WindowFailureStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                                  const StopActions& actions);

// Runs the steps in order; returns how many threw.
int RunLifecycleSteps(std::string_view phase, const std::vector<LifecycleStep>& steps);

// A time limit on stopping: the end of the Windows session leaves the process a few seconds.
struct StopDeadline {
    using Clock = std::chrono::steady_clock;
    Clock::time_point at;
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    // Told the name of each step as it starts (the watchdog's view of what is running).
    std::function<void(std::string_view step)> starting;
};

// Runs the steps in order as RunLifecycleSteps does while the deadline has not passed; each step that would
// start after it is skipped and logged. Returns how many threw or were skipped.
int RunLifecycleStepsBefore(std::string_view phase, const std::vector<LifecycleStep>& steps,
                            const StopDeadline& deadline);

// Watches a bounded stop from its own thread: when `at` passes before Finish(), `overrun` is called there
// with the name of the step then running (the caller logs it and ends the process; what is left is lost
// either way once the system ends it).
class StopWatchdog {
public:
    StopWatchdog(StopDeadline::Clock::time_point at, std::function<void(std::string_view step)> overrun);
    ~StopWatchdog();
    StopWatchdog(const StopWatchdog&) = delete;
    StopWatchdog& operator=(const StopWatchdog&) = delete;

    void Running(std::string_view step);
    // Ends the watch; returns once the watching thread has ended (and any overrun call with it).
    void Finish();

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool finished_ = false;
    std::string running_;
    std::thread thread_;
};

}  // namespace quorv
