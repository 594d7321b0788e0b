#include <spdlog/sinks/msvc_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "lumo/core/logging_sinks.h"

namespace lumo::detail {

std::vector<spdlog::sink_ptr> makeLogSinks() {
    // The debugger sink checks IsDebuggerPresent before every write.
    return {std::make_shared<spdlog::sinks::stdout_color_sink_mt>(),
            std::make_shared<spdlog::sinks::msvc_sink_mt>(true)};
}

}  // namespace lumo::detail
