#pragma once

#include <vector>

#include <spdlog/common.h>

namespace lumo::detail {
// The toolkit's two log sinks, in order: a coloured console sink on standard output and a sink to the
// debugger's output (written only while a debugger is attached; a no-op where there is none).
std::vector<spdlog::sink_ptr> makeLogSinks();
}  // namespace lumo::detail
