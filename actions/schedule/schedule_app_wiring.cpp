#include "actions/schedule/schedule_app_wiring.h"

#include "actions/schedule/schedule_manager.h"
#include "actions/schedule/schedule_runtime_delivery.h"
#include "app/runtime/app_services.h"

namespace quorv {

void FillScheduleSeams(AppServices& services) {
    services.startSchedules.Fill([] { ScheduleManager::Instance().Start(); });
    services.setScheduleTaskRunner.Fill(
        [](ScheduleTaskRunner runner) { ScheduleManager::Instance().SetTaskRunner(std::move(runner)); });
    services.reloadSchedules.Fill([] { ScheduleManager::Instance().Reload(); });
    services.shutdownSchedules.Fill([] { ScheduleManager::Instance().Shutdown(); });
    services.markScheduleTaskStarted.Fill([](const ScheduleTaskContext& context) {
        ScheduleManager::Instance().MarkTaskDispatched(context, PostScheduleRuntime);
    });
}

}  // namespace quorv
