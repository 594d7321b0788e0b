#pragma once
// A file replace that another program holds up for a moment: a sync client uploading the file, the search
// indexer or an antivirus scanner opens it without letting it be deleted or renamed, and the replace fails with
// a sharing, lock or access error until they let go. Such a replace is tried again for a bounded time.

#include <array>
#include <functional>
#include <system_error>

namespace quorv {

// The waits between the attempts, in milliseconds: about two seconds in all.
inline constexpr std::array<unsigned, 9> kHeldFileRetryDelaysMs = {10, 20, 40, 80, 150, 250, 400, 500, 600};

// Whether a system error of a replace says another program holds the file for now: ERROR_ACCESS_DENIED (also
// the answer while a file is being deleted or scanned), ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION,
// ERROR_UNABLE_TO_REMOVE_REPLACED (the old file could not go; both files keep their names) and
// ERROR_USER_MAPPED_FILE.
bool IsHeldFileError(const std::error_code& error);

// Runs `attempt` until it succeeds, fails for another reason, or the waits are used up, calling `wait` with
// each wait's length before the next attempt. `error` is the last attempt's.
bool RetryWhileHeld(const std::function<bool(std::error_code&)>& attempt, std::error_code& error,
                    const std::function<void(unsigned milliseconds)>& wait);

}  // namespace quorv
