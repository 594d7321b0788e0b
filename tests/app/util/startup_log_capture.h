#pragma once
// Captures the program's log lines for the start-up tests (one capture at a time).

#include <mutex>
#include <string>
#include <vector>

#include "app/util/debug_log_test_api.h"
#include "app/util/text_conversion.h"

namespace quorv::testing_support {

class StartupLogCapture {
public:
    StartupLogCapture() {
        {
            std::lock_guard guard(Lock());
            Lines().clear();
        }
        previous_ = detail::SetDebugOutputForTesting(&Capture);
    }
    ~StartupLogCapture() { detail::SetDebugOutputForTesting(previous_); }

    std::string Text() const {
        std::lock_guard guard(Lock());
        std::string text;
        for (const std::string& line : Lines()) {
            text += line;
        }
        return text;
    }

    bool Contains(const std::string& part) const { return Text().find(part) != std::string::npos; }

    std::size_t Count(const std::string& part) const {
        const std::string text = Text();
        std::size_t count = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
            ++count;
        }
        return count;
    }

private:
    static std::mutex& Lock() {
        static std::mutex lock;
        return lock;
    }
    static std::vector<std::string>& Lines() {
        static std::vector<std::string> lines;
        return lines;
    }
    static void Capture(const wchar_t* text) {
        std::lock_guard guard(Lock());
        Lines().push_back(WideToUtf8(text));
    }

    detail::DebugOutputFn previous_ = nullptr;
};

}  // namespace quorv::testing_support
