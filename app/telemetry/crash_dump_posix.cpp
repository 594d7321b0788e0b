// The native build has no dump writer: the folder is made, no filter is armed.

#include <system_error>

#include "app/telemetry/crash_dump.h"

namespace quorv {

bool InstallCrashFilter(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return false;
}

void DisarmCrashFilter() noexcept {}

bool IsCrashFilterArmed() noexcept {
    return false;
}

void KeepCrashRepairFilter() noexcept {}

bool EndProcessOnUnhandledFaults(const std::filesystem::path&) noexcept {
    return false;
}

}  // namespace quorv
