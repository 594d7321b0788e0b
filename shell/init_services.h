#pragma once
// Creates the data folder and starts the services, in order. Throws on failure (start-up then ends
// with an error message box and exit code 1).

#include <filesystem>

namespace quorv {

class ScheduleControl;
struct StartupServices;

void InitServices(const std::filesystem::path& dataFolder, const StartupServices& services, ScheduleControl& schedules);

}  // namespace quorv
