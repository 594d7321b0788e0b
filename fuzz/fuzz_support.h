#pragma once
// What the fuzz targets share: a broken property aborts, so libFuzzer reports it as a crash with the
// input that caused it, and the program's debug log can be silenced.

#include <cstdlib>
#include <string_view>

#include "app/util/debug_log.h"

namespace fuzz_support {

inline void Check(bool condition) {
    if (!condition)
        std::abort();
}

// Takes the program's log lines in place of the debug output and drops them (for the rest of the run).
inline void SilenceLog() {
    class Quiet final : public quorv::LogSink {
    public:
        void Write(std::string_view) override {}
    };
    static Quiet quiet;
    quorv::InstallLogSink(quiet);
}

}  // namespace fuzz_support
