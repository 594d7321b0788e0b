#include "lumo/core/logging.h"

#include <memory>
#include <mutex>
#include <unordered_map>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/sink.h>

#include "lumo/core/logging_sinks.h"

namespace lumo {

namespace {

constexpr const char* kLogPattern = "[%Y-%m-%d %H:%M:%S.%e][%^%l%$][%n][%t] %v";

struct LogRegistry {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> root;
    std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
    std::string filePath;  // no operation sets it; kept for the start-up line
};

LogRegistry& registry() {
    static LogRegistry r;
    return r;
}

void setupLocked(LogRegistry& r) {
    auto sinks = detail::makeLogSinks();
    auto root = std::make_shared<spdlog::logger>("lumo", sinks.begin(), sinks.end());
    for (auto& sink : root->sinks()) {
        sink->set_formatter(
            std::make_unique<spdlog::pattern_formatter>(kLogPattern, spdlog::pattern_time_type::local, "\r\n"));
    }
    root->set_level(spdlog::level::info);
    root->flush_on(spdlog::level::info);
    r.root = root;
    r.loggers.clear();
    root->info("Logger initialized. level={} file={}", spdlog::level::to_string_view(spdlog::level::info),
               r.filePath.empty() ? std::string("<disabled>") : r.filePath);
}

}  // namespace

void setupLogging() {
    LogRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    setupLocked(r);
}

spdlog::logger* getLogger(std::string_view category) {
    LogRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    if (!r.root)
        setupLocked(r);
    const std::string name = category.empty() ? std::string("lumo") : "lumo." + std::string(category);
    if (auto it = r.loggers.find(name); it != r.loggers.end())
        return it->second.get();
    std::shared_ptr<spdlog::logger> logger = r.root->clone(name);
    logger->set_level(spdlog::level::info);
    r.loggers.emplace(name, logger);
    return logger.get();
}

std::string logFilePath() {
    LogRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    return r.filePath;
}

bool isRenderDebugEnabled() {
    const auto level = getLogger("render")->level();
    return level == spdlog::level::trace || level == spdlog::level::debug;
}

void renderTrace(const std::string& message) {
    spdlog::logger* logger = getLogger("render");
    const auto level = logger->level();
    if (level != spdlog::level::trace && level != spdlog::level::debug)
        return;
    logger->trace("{}", message);
}

}  // namespace lumo
