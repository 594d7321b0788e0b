#include "shell/init_services.h"

#include <system_error>

#include "app/runtime/app_services.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

void InitServices(const std::filesystem::path& dataFolder, StartupServices& services, ScheduleControl& schedules) {
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        throw std::filesystem::filesystem_error("create_directories", dataFolder, error);
    }
    services.loadResources();
    services.loadConfig(dataFolder);
    services.initTelemetry(dataFolder);
    services.loadLanguages(dataFolder);
    Log("[Startup] configuration and languages loaded; compiling the gesture rules");
    services.reloadGestureRules();
    schedules.Start();
    LogFormat("[Startup] services started with data folder {}", WideToUtf8(dataFolder.wstring()));
}

}  // namespace quorv
