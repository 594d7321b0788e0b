#pragma once
// Runs the scheduled tasks: keeps the task list of the configuration's "schedule" section on a
// worker thread of its own, fires due tasks through the task runner and keeps the runtime status of
// recent runs. Every public operation may be called from any thread; the work is posted to the worker.

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "actions/schedule/schedule_timer.h"
#include "app/runtime/main_frame_payloads.h"
#include "app/runtime/schedule_runtime_query.h"
#include "app/runtime/workers.h"
#include "app/util/clock.h"

namespace quorv {

class ScheduleManager final : public ScheduleRuntimeQuery {
public:
    using TaskContext = ScheduleTaskContext;
    // Called on the worker thread for each due task; it only posts the task on.
    using TaskRunner = std::function<void(const TaskContext&)>;
    // Receives a runtime status document on the worker thread.
    using RuntimeCallback = ScheduleRuntimeQuery::RuntimeCallback;
    // A copy of the current configuration (the whole document; the "schedule" section is read).
    using ConfigSource = std::function<nlohmann::json()>;

    struct Options {
        ConfigSource config;
        // Where a shutdown asked for on the worker's own thread is carried out (the I/O pool). Empty: such a
        // shutdown is not carried out (logged).
        PostJob postToIoPool{};
        std::shared_ptr<Clock> clock = SystemClock();
        ScheduleTimerFactory timers = MakeSteadyScheduleTimer;
    };

    explicit ScheduleManager(Options options);
    ~ScheduleManager() override;
    ScheduleManager(const ScheduleManager&) = delete;
    ScheduleManager& operator=(const ScheduleManager&) = delete;

    // Creates and starts the worker and loads the tasks, unless it runs already or is shutting down.
    void Start();
    // Rebuilds the task list from the current configuration.
    void Reload();
    // Installs the runner and arms the timer; until then no task fires.
    void SetTaskRunner(TaskRunner runner);
    // Passes the runtime status document to the callback. An empty callback does nothing.
    void QueryRuntime(RuntimeCallback callback) override;
    // The main window received the due task and hands it to the action runner.
    void MarkTaskDispatched(TaskContext context, RuntimeCallback callback);
    // The action runner started the task's script.
    void MarkTaskStarted(std::string id, RuntimeCallback callback);
    // The task's run ended (or could not be started).
    void CompleteTask(std::string id, bool ok, std::string message, RuntimeCallback callback);
    // Stops the manager for good. Repeated calls return at once; a call from the worker's own thread
    // is carried out on the I/O pool (the options' postToIoPool).
    void Shutdown();

private:
    class Core;
    std::shared_ptr<Core> core_;
};

}  // namespace quorv
