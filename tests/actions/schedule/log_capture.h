#pragma once
// Collects the program's log lines while alive.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/util/debug_log.h"

namespace quorv::testing {

class LogCapture final : public LogSink {
public:
    LogCapture();
    ~LogCapture() override;
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    void Write(std::string_view text) override;
    std::vector<std::string> Lines() const;

private:
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace quorv::testing
