#include "log_capture.h"

namespace quorv::testing {

LogCapture::LogCapture() {
    InstallLogSink(*this);
}

LogCapture::~LogCapture() {
    UninstallLogSink(*this);
}

void LogCapture::Write(std::string_view text) {
    std::lock_guard hold(lock_);
    lines_.emplace_back(text);
}

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard hold(lock_);
    return lines_;
}

}  // namespace quorv::testing
