#pragma once
// The reports' state on their worker: only jobs of the worker touch it (one at a time), apart from
// `stopping`, which Shutdown sets from the UI thread.

#include <atomic>
#include <deque>
#include <filesystem>
#include <string>

#include "app/telemetry/report_gate.h"
#include "app/telemetry/telemetry_manager.h"

namespace quorv {

class TelemetryManager::State {
public:
    State(std::filesystem::path dataFolder, const Options& options);

    void Apply(bool enable, std::string newEndpoint, ReportCredentials newCredentials);
    void RecordEvent(std::string category, std::string name, std::string detail, DiagnosticFields fields);
    void HandleLogLine(std::string line);
    void Flush();

    // Removes the telemetry folder with everything in it; errors are ignored.
    void DeleteTelemetryFolder() const;

    const std::filesystem::path telemetryFolder;
    const std::filesystem::path reportFolder;

    bool enabled = false;
    std::string endpoint;
    ReportCredentials credentials;
    std::string installationId;
    std::deque<std::string> recentTags;
    ReportGate gate;
    // Set by Shutdown: no upload starts any more, and one in progress gives up.
    std::atomic<bool> stopping{false};

private:
    void StoreAndFlush(const nlohmann::json& event);
    void SendPending();
    // Logs a reason why nothing is sent, once until the reason changes.
    void NoteHeldBack(const char* reason);

    std::shared_ptr<ReportTransport> transport_;
    std::function<std::int64_t()> monotonicNs_;
    std::function<std::int64_t()> unixSeconds_;
    const char* heldBackReason_ = nullptr;
};

}  // namespace quorv
