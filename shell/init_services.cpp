#include "shell/init_services.h"

#include <system_error>

#include "app/runtime/main_window_services.h"
#include "app/runtime/startup_services.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

void InitServices(const std::filesystem::path& dataFolder, const StartupServices& services,
                  ScheduleControl& schedules) {
    std::error_code error;
    std::filesystem::create_directories(dataFolder, error);
    if (error) {
        throw std::filesystem::filesystem_error("create_directories", dataFolder, error);
    }
    services.resources.Start(dataFolder);
    services.config.Start(dataFolder);
    services.telemetry.Start(dataFolder);
    services.languages.Start(dataFolder);
    Log("[Startup] configuration and languages loaded; compiling the gesture rules");
    services.gestureRules.Start(dataFolder);
    schedules.Start();
    LogFormat("[Startup] services started with data folder {}", WideToUtf8(dataFolder.wstring()));
}

}  // namespace quorv
