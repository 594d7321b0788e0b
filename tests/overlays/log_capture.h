#pragma once
// Captures the program's debug log lines while it lives.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "app/util/debug_log_test_api.h"

namespace quorv::test {

class LogCapture {
public:
    LogCapture() : previous_(detail::SetDebugOutputForTesting(&Capture)) { Lines().clear(); }
    ~LogCapture() { detail::SetDebugOutputForTesting(previous_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(const std::wstring& part) const {
        std::lock_guard<std::mutex> guard(Lock());
        return std::any_of(Lines().begin(), Lines().end(),
                           [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::wstring>& Lines() {
        static std::vector<std::wstring> lines;
        return lines;
    }
    static void Capture(const wchar_t* text) {
        std::lock_guard<std::mutex> guard(Lock());
        Lines().emplace_back(text);
    }

    detail::DebugOutputFn previous_;
};

}  // namespace quorv::test
