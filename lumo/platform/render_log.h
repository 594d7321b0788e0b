#pragma once
// The render logger as the surfaces and the canvas use it. Per-frame traces are built only when the
// logger admits debug messages.

#include <string>
#include <string_view>

#include <fmt/format.h>

namespace lumo::renderlog {

// True when the "render" logger admits debug messages.
bool debugEnabled();
void trace(std::string_view text);
void info(std::string_view text);
void warn(std::string_view text);
void error(std::string_view text);

template <typename... Args>
void traceFormat(fmt::format_string<Args...> format, Args&&... args) {
    if (debugEnabled())
        trace(fmt::format(format, std::forward<Args>(args)...));
}

}  // namespace lumo::renderlog
