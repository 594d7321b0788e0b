#pragma once

#include <string>
#include <string_view>

#include <spdlog/logger.h>

namespace lumo {

// (Re)creates the root "lumo" logger over the console sink and the debugger-output sink.
void setupLogging();
// The logger "lumo.<category>" ("lumo" for an empty category), created on first use and cached.
spdlog::logger* getLogger(std::string_view category);
// The log file path in UTF-8; empty when none is set (no sink writes to a file).
std::string logFilePath();
// True when the "render" logger's level is trace or debug.
bool isRenderDebugEnabled();
// Logs message at trace level on the "render" logger when it is verbose; otherwise nothing.
void renderTrace(const std::string& message);

}  // namespace lumo
