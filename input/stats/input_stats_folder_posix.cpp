#include "input/stats/input_stats_folder_platform.h"

namespace quorv {

std::filesystem::path ExecutableFolderForStats() {
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

}  // namespace quorv
