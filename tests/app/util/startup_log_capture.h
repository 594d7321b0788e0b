#pragma once
// Records the program's log lines while it lives, in place of the debug output (one record at a time).

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/util/debug_log.h"

namespace quorv::testing_support {

class StartupLogCapture final : public LogSink {
public:
    StartupLogCapture() { InstallLogSink(*this); }
    ~StartupLogCapture() override { UninstallLogSink(*this); }
    StartupLogCapture(const StartupLogCapture&) = delete;
    StartupLogCapture& operator=(const StartupLogCapture&) = delete;

    void Write(std::string_view text) override {
        std::lock_guard guard(lock_);
        lines_.emplace_back(text);
    }

    // Forgets the lines written so far.
    void Clear() {
        std::lock_guard guard(lock_);
        lines_.clear();
    }

    // The lines as written, in order.
    std::vector<std::string> Lines() const {
        std::lock_guard guard(lock_);
        return lines_;
    }

    // Every line followed by a line break.
    std::string Text() const {
        std::lock_guard guard(lock_);
        std::string text;
        for (const std::string& line : lines_) {
            text.append(line).append("\n");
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
    mutable std::mutex lock_;
    std::vector<std::string> lines_;
};

}  // namespace quorv::testing_support
