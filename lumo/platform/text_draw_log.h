#pragma once
// The text drawing messages ("[TextDraw]", "[EmojiDiag]"): debug level of the "render" logger, built only
// when that logger admits debug messages.

#include <string_view>
#include <utility>

#include <fmt/format.h>

#include "lumo/core/logging.h"
#include "lumo/platform/render_log.h"

namespace lumo::textlog {

inline void debug(std::string_view text) {
    if (renderlog::debugEnabled())
        getLogger("render")->debug("{}", text);
}

template <typename... Args>
void debugFormat(fmt::format_string<Args...> format, Args&&... args) {
    if (renderlog::debugEnabled())
        getLogger("render")->debug("{}", fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace lumo::textlog
