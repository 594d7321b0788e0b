#include "overlays/shared/boundary_failure.h"

#include "app/util/debug_log.h"

namespace quorv {

void LogBoundaryFailure(std::string_view tag, std::string_view operation, const std::exception* error) {
    if (error != nullptr) {
        LogFormat("[{}] {} failed: {}", tag, operation, error->what());
    } else {
        LogFormat("[{}] {} failed: unknown exception", tag, operation);
    }
}

}  // namespace quorv
