#include "app/telemetry/telemetry_state.h"

#include <exception>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/telemetry/crash_dump.h"
#include "app/telemetry/log_capture.h"
#include "app/telemetry/report_store.h"
#include "app/telemetry/report_upload.h"
#include "app/telemetry/text_scrubber.h"
#include "app/util/debug_log.h"
#include "app/util/json_file.h"

namespace quorv {
namespace {

constexpr std::size_t kCategoryLimit = 80;
constexpr std::size_t kNameLimit = 120;
constexpr std::size_t kDetailLimit = 80;
constexpr const char* kCrashMessagePrefix = "unhandled exception ";
constexpr const char* kExceptionCodePrefix = "0x";

constexpr const char* kNoEndpointReason = "[Telemetry] reports stay off: the endpoint is not an https address";
constexpr const char* kNoCredentialsReason =
    "[Telemetry] reports are kept but not sent: the telemetry settings lack a client id or a signing key";

}  // namespace

TelemetryManager::State::State(std::filesystem::path dataFolder, const Options& options)
    : telemetryFolder(dataFolder / kTelemetryFolderName),
      reportFolder(telemetryFolder / kReportFolderName),
      transport_(options.transport),
      monotonicNs_(options.monotonicNs),
      unixSeconds_(options.unixSeconds) {}

void TelemetryManager::State::DeleteTelemetryFolder() const {
    std::error_code error;
    std::filesystem::remove_all(telemetryFolder, error);
}

void TelemetryManager::State::NoteHeldBack(const char* reason) {
    if (reason != heldBackReason_ && reason != nullptr)
        Log(reason);
    heldBackReason_ = reason;
}

void TelemetryManager::State::Apply(bool enable, std::string newEndpoint, ReportCredentials newCredentials) {
    endpoint = WithoutTrailingSlashes(newEndpoint);
    credentials = std::move(newCredentials);
    if (!enable) {
        enabled = false;
        DisarmCrashFilter();
        installationId.clear();
        recentTags.clear();
        DeleteTelemetryFolder();
        heldBackReason_ = nullptr;
        return;
    }
    if (!endpoint.starts_with(kHttpsPrefix)) {
        if (!enabled)
            NoteHeldBack(kNoEndpointReason);
        return;
    }
    if (heldBackReason_ == kNoEndpointReason)
        heldBackReason_ = nullptr;
    if (enabled)
        return;
    std::filesystem::create_directories(reportFolder);
    installationId = LoadOrCreateInstallationId(telemetryFolder);
    enabled = !installationId.empty();
    if (enabled)
        InstallCrashFilter(reportFolder);
}

void TelemetryManager::State::RecordEvent(std::string category, std::string name, std::string detail,
                                          DiagnosticFields fields) {
    if (!enabled)
        return;
    category = ScrubText(category, kCategoryLimit);
    name = ScrubText(name, kNameLimit);
    detail = ScrubText(detail, kDetailLimit);
    if (category.empty() || name.empty())
        return;

    std::string message = "event " + category + "/" + name;
    if (!detail.empty())
        message += " (" + detail + ")";
    if (!gate.Pass(message, monotonicNs_()))
        return;

    nlohmann::json event =
        BuildTelemetryEvent(installationId, kRecordedEventKind, message, recentTags, {}, unixSeconds_());
    FilterDiagnosticFields(fields);
    if (!fields.empty()) {
        nlohmann::json diagnostics = nlohmann::json::object();
        for (const auto& [key, value] : fields)
            diagnostics[key] = value;
        event[event_key::kDiagnostics] = std::move(diagnostics);
    }
    std::string summary = category + "." + name;
    if (!detail.empty())
        summary += ": " + detail;
    event[event_key::kSummary] = std::move(summary);
    StoreAndFlush(event);
}

void TelemetryManager::State::HandleLogLine(std::string line) {
    if (!enabled)
        return;
    NoteRecentTag(recentTags, line);
    if (!ContainsErrorWord(line))
        return;
    const std::string message = SummarizeErrorLine(line);
    if (!gate.Pass(message, monotonicNs_()))
        return;
    StoreAndFlush(BuildTelemetryEvent(installationId, kErrorLineKind, message, recentTags, {}, unixSeconds_()));
}

void TelemetryManager::State::StoreAndFlush(const nlohmann::json& event) {
    const std::string id = event.value(event_key::kEventId, std::string());
    if (id.empty()) {
        Log("[Telemetry] an event without an id is not kept");
        return;
    }
    const std::filesystem::path file = reportFolder / (id + std::string(kStoredEventExtension));
    if (WriteJsonFile(file, event, -1))
        Flush();
}

void TelemetryManager::State::Flush() {
    if (!enabled)
        return;
    if (!credentials.Usable() || transport_ == nullptr) {
        NoteHeldBack(kNoCredentialsReason);
    } else {
        if (heldBackReason_ == kNoCredentialsReason)
            heldBackReason_ = nullptr;
        if (!stopping.load())
            SendPending();
    }
    PruneReportFolder(reportFolder);
}

void TelemetryManager::State::SendPending() {
    namespace fs = std::filesystem;
    UploadContext context;
    context.transport = transport_.get();
    context.credentials = credentials;
    context.cancelled = &stopping;
    context.unixSeconds = unixSeconds_;

    std::error_code error;
    fs::directory_iterator it(reportFolder, error);
    for (const fs::directory_iterator end; !error && it != end && enabled && !stopping.load();) {
        const fs::path path = it->path();
        const bool regular = it->is_regular_file(error);
        if (error)
            break;
        if (regular) {
            switch (ClassifyReportFile(path)) {
                case ReportFileKind::kEvent:
                    try {
                        nlohmann::json event;
                        if (ReadJsonFile(path, event) && SendEventReport(context, endpoint, event)) {
                            fs::remove(path, error);
                            if (error)
                                LogFormat("[Telemetry] a sent report could not be deleted (code {})", error.value());
                        }
                    } catch (const std::exception& e) {
                        LogFormat("[Telemetry] a stored report could not be sent: {}", e.what());
                    } catch (...) {
                        Log("[Telemetry] a stored report could not be sent");
                    }
                    break;
                case ReportFileKind::kDump: {
                    const std::string stem = path.stem().string();
                    const std::string code = DumpCodeFromStem(stem);
                    nlohmann::json event = BuildTelemetryEvent(installationId, kCrashKind, kCrashMessagePrefix + code,
                                                               recentTags, stem, unixSeconds_());
                    event[event_key::kExceptionCode] = kExceptionCodePrefix + code;
                    if (SendCrashReport(context, endpoint, event, path))
                        fs::remove(path, error);
                    break;
                }
                case ReportFileKind::kOther:
                    break;
            }
        }
        if (error)
            break;
        it.increment(error);
        if (error)
            throw fs::filesystem_error("directory_iterator::increment", reportFolder, error);
    }
}

}  // namespace quorv
