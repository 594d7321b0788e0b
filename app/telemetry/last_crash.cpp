#include "app/telemetry/last_crash.h"

#include <fstream>
#include <system_error>

#include <fmt/format.h>

#include "app/telemetry/crash_dump.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr std::size_t kMaxLine = 1024;
constexpr std::string_view kCrashTag = "[Crash] ";

}  // namespace

std::optional<std::string> TakeLastCrashLine(const std::filesystem::path& dataFolder) {
    const std::filesystem::path file = dataFolder / kLastCrashFileName;
    std::error_code error;
    if (!std::filesystem::exists(file, error))
        return std::nullopt;
    std::string line;
    {
        std::ifstream in(file, std::ios::binary);
        std::getline(in, line);
    }
    if (line.size() > kMaxLine)
        line.resize(kMaxLine);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    if (!std::filesystem::remove(file, error) && error)
        LogFormat("[Startup] the last run's crash record {} could not be removed: {}", file.string(), error.message());
    return line;
}

std::string LastRunCrashedTip(const std::string& line, const std::string& form) {
    std::string_view what = line;
    if (what.starts_with(kCrashTag))
        what.remove_prefix(kCrashTag.size());
    const std::string detail = what.empty() ? std::string("no details were kept") : std::string(what);
    try {
        return fmt::format(fmt::runtime(form), detail);
    } catch (const fmt::format_error&) {
        return fmt::format(kLastRunCrashedText, detail);
    }
}

}  // namespace quorv
