#include <spdlog/sinks/null_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>

#include "lumo/core/logging_sinks.h"

namespace lumo::detail {

std::vector<spdlog::sink_ptr> makeLogSinks() {
    return {std::make_shared<spdlog::sinks::stdout_color_sink_mt>(), std::make_shared<spdlog::sinks::null_sink_mt>()};
}

}  // namespace lumo::detail
