#pragma once

#include <filesystem>

namespace quorv {

// The executable's folder (the statistics file's fallback location).
std::filesystem::path ExecutableFolderForStats();

}  // namespace quorv
