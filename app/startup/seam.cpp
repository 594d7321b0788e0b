#include "app/startup/seam.h"

#include "app/util/debug_log.h"

namespace quorv {

void LogSeamNotBuilt(std::string_view name) noexcept {
    LogFormat("[Debug] {}: not built yet, skipped", name);
}

}  // namespace quorv
