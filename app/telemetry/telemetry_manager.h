#pragma once
// Anonymous error and crash reports, off by default. Recorded failures, error lines of the debug
// log and crash dumps become files in a report folder that a dedicated worker uploads to the
// configured endpoint. Switching the reports off deletes everything they kept.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "app/runtime/workers.h"
#include "app/telemetry/error_reports.h"
#include "app/telemetry/report_signing.h"
#include "app/telemetry/report_transport.h"
#include "app/telemetry/telemetry_event.h"
#include "app/util/debug_log.h"

namespace quorv {

// The "telemetry" section of the configuration.
struct TelemetrySettings {
    bool enabled = false;
    std::string endpoint;
    ReportCredentials credentials;
};
class ConfigManager;

// Reads the section; a value of the wrong type counts as missing.
TelemetrySettings ReadTelemetrySettings(const ConfigManager& config);

inline constexpr const char* kTelemetryFolderName = "telemetry";
inline constexpr const char* kReportFolderName = "reports";
inline constexpr const char* kInstallationIdFileName = "installation_id";

// The installation id of the folder's id file (any 32 characters are taken as they are), or a new
// random one written there. Empty when no id can be made or written.
std::string LoadOrCreateInstallationId(const std::filesystem::path& folder);

// While reports are on, the manager is the log's sink: each line still goes to the debug output, and
// error lines become reports.
class TelemetryManager final : public ErrorReports, public LogSink {
public:
    struct Options {
        // The network; the system's when empty.
        std::shared_ptr<ReportTransport> transport;
        // Monotonic clock in nanoseconds (repeat gate) and wall clock in Unix seconds.
        std::function<std::int64_t()> monotonicNs;
        std::function<std::int64_t()> unixSeconds;
        // Whether the caller is the UI thread, which each event records; empty: never.
        std::function<bool()> onUiThread;
    };
    class State;

    TelemetryManager();
    explicit TelemetryManager(Options options);
    ~TelemetryManager();
    TelemetryManager(const TelemetryManager&) = delete;
    TelemetryManager& operator=(const TelemetryManager&) = delete;

    // Once per run, after the configuration is loaded, with its "telemetry" settings.
    void Init(const std::filesystem::path& dataFolder, const TelemetrySettings& settings);

    // Switches reports on or off.
    void ApplySettings(bool enabled, std::string endpoint, ReportCredentials credentials);

    bool IsEnabled() const override { return enabled_.load(std::memory_order_relaxed); }

    // Any thread; returns at once. Category and name are required.
    void RecordEvent(std::string category, std::string name, std::string detail, DiagnosticFields fields = {}) override;

    // The log's sink while reports are on (the manager that switched them on last holds the log).
    void Write(std::string_view text) override;
    void PostLogLine(std::string_view text);

    // Stops the worker. Uploads that have not started by then stay in the report folder for the
    // next run; one in progress is cut short.
    void Shutdown();

    // Blocks until every job posted so far has run (tests).
    void WaitForWorker();

    std::filesystem::path TelemetryFolder() const;
    std::filesystem::path ReportFolder() const;

private:
    std::shared_ptr<State> CurrentState() const;
    // Gives the log back to the debug output when this manager holds it.
    void StopListeningToLog();
    template <typename Job>
    void PostJob(std::shared_ptr<State> state, Job job);

    Options options_;
    IoWorker worker_;
    mutable std::mutex stateLock_;
    std::shared_ptr<State> state_;
    std::atomic<bool> enabled_{false};
    std::atomic<bool> initialised_{false};
    std::atomic<bool> workerStarted_{false};
};

}  // namespace quorv
