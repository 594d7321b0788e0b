#include "app/util/utils_files_win.h"
#include "input/stats/input_stats_folder_platform.h"

namespace quorv {

std::filesystem::path ExecutableFolderForStats() { return Utils::GetExecutableDirectory(); }

}  // namespace quorv
