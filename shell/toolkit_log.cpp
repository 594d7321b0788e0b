#include "shell/toolkit_log.h"

#include "app/util/debug_log.h"

namespace quorv {

void ToolkitLogSink::write(spdlog::level::level_enum level, std::string_view logger, std::string_view message) {
    const spdlog::string_view_t name = spdlog::level::to_string_view(level);
    LogFormat("[{}] {}: {}", logger, std::string_view(name.data(), name.size()), message);
}

}  // namespace quorv
