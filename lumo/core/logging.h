#pragma once

#include <memory>
#include <string>
#include <string_view>

#include <spdlog/logger.h>

namespace lumo {

// Where the toolkit's log lines go. Without one installed they go to the console and the debugger's
// output; a program installs its own log so that the toolkit's lines join its lines.
class LogSink {
public:
    virtual ~LogSink() = default;
    // One message of a logger ("lumo.render") that its level admitted. Called on the logging thread; it
    // must not throw.
    virtual void write(spdlog::level::level_enum level, std::string_view logger, std::string_view message) = 0;
};

// Sends every logger's lines to the sink from now on (null: to the console and the debugger again).
void installLogSink(std::shared_ptr<LogSink> sink);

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
