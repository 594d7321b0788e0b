#include "app/util/held_file_retry.h"

namespace quorv {

bool IsHeldFileError(const std::error_code& error) {
    if (error.category() != std::system_category())
        return false;
    switch (error.value()) {
        case 5:     // ERROR_ACCESS_DENIED
        case 32:    // ERROR_SHARING_VIOLATION
        case 33:    // ERROR_LOCK_VIOLATION
        case 1175:  // ERROR_UNABLE_TO_REMOVE_REPLACED
        case 1224:  // ERROR_USER_MAPPED_FILE
            return true;
        default:
            return false;
    }
}

bool RetryWhileHeld(const std::function<bool(std::error_code&)>& attempt, std::error_code& error,
                    const std::function<void(unsigned milliseconds)>& wait) {
    if (attempt(error))
        return true;
    for (const unsigned delay : kHeldFileRetryDelaysMs) {
        if (!IsHeldFileError(error))
            return false;
        wait(delay);
        if (attempt(error))
            return true;
    }
    return false;
}

}  // namespace quorv
