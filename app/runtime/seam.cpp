#include "app/runtime/seam.h"

#include "app/util/debug_log.h"

namespace quorv {

void LogSeamNotInstalled(std::string_view name) noexcept {
    LogFormat("[Debug] {}: not installed, skipped", name);
}

}  // namespace quorv
