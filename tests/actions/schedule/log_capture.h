#pragma once
// Collects the program's log lines while alive.

#include <string>
#include <vector>

namespace quorv::testing {

class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> Lines() const;
};

}  // namespace quorv::testing
