#pragma once
// The fixed orders in which the program stops its workers and services: after a normal run of the
// message loop, and after the main window could not be created. Each step is logged by name before
// it runs; a step that throws is logged and the next step still runs.

#include <functional>
#include <string_view>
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
    std::function<void()> clearLinks;  // the main window's link first, then the Lua runner's
    std::function<void()> joinThreadPools;
    std::function<void()> closeFrameModule;  // the loop leaves the registry, the module terminates
    std::function<void()> shutdownGdiplusAndOle;
    std::function<void()> closeInstanceMutex;
};

// After the message loop: Lua runner, brightness worker, schedules, save dialogs, error reports,
// main window and Lua runner links, pools, frame module, GDI+ and OLE, single-instance mutex.
std::vector<LifecycleStep> NormalStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                           const StopActions& actions);

// After a failed main-window creation: Lua runner, main window and Lua runner links, brightness worker, schedules,
// save dialogs, error reports, pools, frame module, GDI+ and OLE.
std::vector<LifecycleStep> WindowFailureStopOrder(const StartupServices& services, ScheduleControl& schedules,
                                                  const StopActions& actions);

// Runs the steps in order; returns how many threw.
int RunLifecycleSteps(std::string_view phase, const std::vector<LifecycleStep>& steps);

}  // namespace quorv
