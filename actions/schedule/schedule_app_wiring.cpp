#include "actions/schedule/schedule_app_wiring.h"

#include "app/runtime/app_services.h"

namespace quorv {

void FillScheduleSeams(AppServices& services, ScheduleManager& schedules,
                       ScheduleManager::RuntimeCallback runtimeStatus) {
    services.startSchedules.Fill([&schedules] { schedules.Start(); });
    services.setScheduleTaskRunner.Fill(
        [&schedules](ScheduleTaskRunner runner) { schedules.SetTaskRunner(std::move(runner)); });
    services.reloadSchedules.Fill([&schedules] { schedules.Reload(); });
    services.shutdownSchedules.Fill([&schedules] { schedules.Shutdown(); });
    services.markScheduleTaskStarted.Fill(
        [&schedules, runtimeStatus = std::move(runtimeStatus)](const ScheduleTaskContext& context) {
            schedules.MarkTaskDispatched(context, runtimeStatus);
        });
}

}  // namespace quorv
