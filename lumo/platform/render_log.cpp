#include "lumo/platform/render_log.h"

#include "lumo/core/logging.h"

namespace lumo::renderlog {
namespace {

void write(spdlog::level::level_enum level, std::string_view text) {
    try {
        if (auto* logger = getLogger("render"))
            logger->log(level, "{}", text);
    } catch (...) {
    }
}

}  // namespace

bool debugEnabled() {
    return isRenderDebugEnabled();
}

void trace(std::string_view text) {
    if (!isRenderDebugEnabled())
        return;
    try {
        renderTrace(std::string(text));
    } catch (...) {
    }
}

void info(std::string_view text) {
    write(spdlog::level::info, text);
}
void warn(std::string_view text) {
    write(spdlog::level::warn, text);
}
void error(std::string_view text) {
    write(spdlog::level::err, text);
}

}  // namespace lumo::renderlog
