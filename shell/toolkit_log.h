#pragma once
// The toolkit's log lines in the program's log: installed at start, so that one log tells what both did.

#include <string_view>

#include "lumo/core/logging.h"

namespace quorv {

// Writes each toolkit message as "[<logger>] <level>: <message>" (for example
// "[lumo.render] warning: slow frame") to the program's log.
class ToolkitLogSink final : public lumo::LogSink {
public:
    void write(spdlog::level::level_enum level, std::string_view logger, std::string_view message) override;
};

}  // namespace quorv
