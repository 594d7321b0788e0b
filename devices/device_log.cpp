#include "devices/device_log.h"

#include <exception>

#include "app/util/debug_log.h"

namespace quorv {

void LogCurrentException(std::string_view what) noexcept {
    try {
        throw;
    } catch (const std::exception& e) {
        LogFormat("[Devices] {}: {}", what, e.what());
    } catch (...) {
        LogFormat("[Devices] {}: unknown exception", what);
    }
}

}  // namespace quorv
