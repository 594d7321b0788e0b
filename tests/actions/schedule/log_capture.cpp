#include "log_capture.h"

#include <mutex>
#include <string_view>

#include "app/util/debug_log.h"

namespace quorv::testing {
namespace {

std::mutex g_lock;
std::vector<std::string> g_lines;

void Collect(std::string_view text) {
    std::lock_guard hold(g_lock);
    g_lines.emplace_back(text);
}

}  // namespace

LogCapture::LogCapture() {
    std::lock_guard hold(g_lock);
    g_lines.clear();
    LogHook.store(&Collect);
}

LogCapture::~LogCapture() { LogHook.store(nullptr); }

std::vector<std::string> LogCapture::Lines() const {
    std::lock_guard hold(g_lock);
    return g_lines;
}

}  // namespace quorv::testing
