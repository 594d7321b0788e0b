#pragma once
// The Windows file operations with a wait of the caller's between the attempts of a held-up replace (the
// system's own, SystemFileOps, sleeps).

#include <functional>
#include <memory>

#include "app/util/file_ops.h"

namespace quorv {

std::unique_ptr<FileOps> MakeWindowsFileOps(std::function<void(unsigned milliseconds)> waitBeforeRetry);

}  // namespace quorv
