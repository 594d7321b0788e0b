#include "lumo/core/logging.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/sink.h>

#include "lumo/core/logging_sinks.h"

namespace lumo {

namespace {

constexpr const char* kLogPattern = "[%Y-%m-%d %H:%M:%S.%e][%^%l%$][%n][%t] %v";

// The one sink of every toolkit logger: the installed LogSink when there is one, else the default sinks.
class ForwardingSink final : public spdlog::sinks::sink {
public:
    explicit ForwardingSink(std::vector<spdlog::sink_ptr> defaults) : defaults_(std::move(defaults)) {}

    void install(std::shared_ptr<LogSink> sink) {
        std::lock_guard<std::mutex> lock(mutex_);
        installed_ = std::move(sink);
    }

    void log(const spdlog::details::log_msg& msg) override {
        if (const std::shared_ptr<LogSink> sink = installedSink()) {
            sink->write(msg.level, std::string_view(msg.logger_name.data(), msg.logger_name.size()),
                        std::string_view(msg.payload.data(), msg.payload.size()));
            return;
        }
        for (const spdlog::sink_ptr& sink : defaults_) {
            if (sink->should_log(msg.level))
                sink->log(msg);
        }
    }
    void flush() override {
        for (const spdlog::sink_ptr& sink : defaults_)
            sink->flush();
    }
    void set_pattern(const std::string& pattern) override {
        for (const spdlog::sink_ptr& sink : defaults_)
            sink->set_pattern(pattern);
    }
    void set_formatter(std::unique_ptr<spdlog::formatter> formatter) override {
        for (const spdlog::sink_ptr& sink : defaults_)
            sink->set_formatter(formatter->clone());
    }

private:
    std::shared_ptr<LogSink> installedSink() {
        std::lock_guard<std::mutex> lock(mutex_);
        return installed_;
    }

    const std::vector<spdlog::sink_ptr> defaults_;
    std::mutex mutex_;
    std::shared_ptr<LogSink> installed_;
};

struct LogRegistry {
    std::mutex mutex;
    std::shared_ptr<spdlog::logger> root;
    std::unordered_map<std::string, std::shared_ptr<spdlog::logger>> loggers;
    std::string filePath;  // no operation sets it; kept for the start-up line
    std::shared_ptr<LogSink> installed;
    std::shared_ptr<ForwardingSink> forwarding;
};

LogRegistry& registry() {
    static LogRegistry r;
    return r;
}

void setupLocked(LogRegistry& r) {
    auto forwarding = std::make_shared<ForwardingSink>(detail::makeLogSinks());
    forwarding->set_formatter(
        std::make_unique<spdlog::pattern_formatter>(kLogPattern, spdlog::pattern_time_type::local, "\r\n"));
    forwarding->install(r.installed);
    r.forwarding = forwarding;
    auto root = std::make_shared<spdlog::logger>("lumo", forwarding);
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

void installLogSink(std::shared_ptr<LogSink> sink) {
    LogRegistry& r = registry();
    std::lock_guard<std::mutex> lock(r.mutex);
    r.installed = std::move(sink);
    if (r.forwarding)
        r.forwarding->install(r.installed);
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
