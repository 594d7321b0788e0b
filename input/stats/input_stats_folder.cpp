#include "app/config/config_manager.h"
#include "input/stats/input_stats_service.h"
#include "input/stats/input_stats_folder_platform.h"

namespace quorv {

std::filesystem::path DefaultStatsFolder(const ConfigManager& config) {
    std::filesystem::path folder = config.DataFolder();
    if (folder.empty()) folder = ExecutableFolderForStats();
    return folder;
}

}  // namespace quorv
