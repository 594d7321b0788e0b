#pragma once
// The program's log lines dropped while benchmarks run (writing them out would be measured too).

#include <string_view>

#include "app/util/debug_log.h"

namespace quorv_bench {

class QuietLog final : public quorv::LogSink {
public:
    void Write(std::string_view) override {}
};

// Drops every line for the rest of the run.
inline void SilenceLog() {
    static QuietLog quiet;
    quorv::InstallLogSink(quiet);
}

}  // namespace quorv_bench
