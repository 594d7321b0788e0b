#include "app/telemetry/telemetry_manager.h"

#include <chrono>
#include <exception>
#include <fstream>
#include <future>
#include <system_error>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/sections/telemetry_config.h"
#include "app/telemetry/crash_dump.h"
#include "app/telemetry/log_capture.h"
#include "app/telemetry/telemetry_state.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr const char* kWorkerName = "Telemetry";
constexpr const char* kUiThreadField = "on_ui_thread";
constexpr std::size_t kInstallationIdLength = 32;

std::int64_t SteadyNowNs() {
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

TelemetryManager::Options WithDefaults(TelemetryManager::Options options) {
    if (!options.transport)
        options.transport = MakeSystemReportTransport();
    if (!options.monotonicNs)
        options.monotonicNs = SteadyNowNs;
    if (!options.unixSeconds)
        options.unixSeconds = CurrentUnixSeconds;
    return options;
}

}  // namespace

TelemetrySettings ReadTelemetrySettings(const ConfigManager& config) {
    TelemetryConfig section = TelemetryConfig::Read(*config.GetSnapshot());
    TelemetrySettings settings;
    settings.enabled = section.enabled;
    settings.endpoint = std::move(section.endpoint);
    settings.credentials.clientId = std::move(section.clientId);
    settings.credentials.signingKey = std::move(section.signingKey);
    return settings;
}

std::string LoadOrCreateInstallationId(const std::filesystem::path& folder) {
    const std::filesystem::path file = folder / kInstallationIdFileName;
    {
        std::ifstream in(file, std::ios::binary);
        std::string word;
        if (in >> word && word.size() == kInstallationIdLength)
            return word;
    }
    std::string id = NewRandomId();
    if (id.empty())
        return {};
    std::filesystem::create_directories(folder);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << id;
    out.flush();
    if (!out)
        return {};
    return id;
}

TelemetryManager::TelemetryManager() : TelemetryManager(Options{}) {}

TelemetryManager::TelemetryManager(Options options)
    : options_(WithDefaults(std::move(options))), worker_(kWorkerName) {}

TelemetryManager::~TelemetryManager() {
    Shutdown();
}

std::shared_ptr<TelemetryManager::State> TelemetryManager::CurrentState() const {
    std::lock_guard<std::mutex> hold(stateLock_);
    return state_;
}

template <typename Job>
void TelemetryManager::PostJob(std::shared_ptr<State> state, Job job) {
    // A job that throws is logged under the reports' own tag, which the log capture ignores.
    worker_.Post([state = std::move(state), job = std::move(job)]() mutable {
        try {
            job(*state);
        } catch (const std::exception& e) {
            LogFormat("[Telemetry] worker {}: a job stopped: {}", kWorkerName, e.what());
        } catch (...) {
            LogFormat("[Telemetry] worker {}: a job stopped", kWorkerName);
        }
    });
}

void TelemetryManager::Init(const std::filesystem::path& dataFolder, const TelemetrySettings& settings) {
    bool expected = false;
    if (!initialised_.compare_exchange_strong(expected, true))
        return;
    auto state = std::make_shared<State>(dataFolder, options_);
    if (!settings.enabled)
        state->DeleteTelemetryFolder();
    {
        std::lock_guard<std::mutex> hold(stateLock_);
        state_ = std::move(state);
    }
    ApplySettings(settings.enabled, settings.endpoint, settings.credentials);
}

void TelemetryManager::ApplySettings(bool enabled, std::string endpoint, ReportCredentials credentials) {
    std::shared_ptr<State> state = CurrentState();
    if (!initialised_.load() || !state)
        return;
    if (enabled && !workerStarted_.load()) {
        if (!worker_.Start())
            return;
        workerStarted_.store(true);
    }
    enabled_.store(enabled, std::memory_order_relaxed);
    if (enabled) {
        InstallLogSink(*this);
    } else {
        StopListeningToLog();
    }
    if (!enabled) {
        DisarmCrashFilter();
        if (!workerStarted_.load()) {
            state->DeleteTelemetryFolder();
            return;
        }
    }
    PostJob(std::move(state),
            [enabled, endpoint = std::move(endpoint), credentials = std::move(credentials)](State& s) mutable {
                s.Apply(enabled, std::move(endpoint), std::move(credentials));
                if (s.enabled)
                    s.Flush();
            });
}

void TelemetryManager::RecordEvent(std::string category, std::string name, std::string detail,
                                   DiagnosticFields fields) {
    if (!IsEnabled())
        return;
    std::shared_ptr<State> state = CurrentState();
    if (!state)
        return;
    fields[kUiThreadField] = options_.onUiThread && options_.onUiThread() ? 1 : 0;
    PostJob(std::move(state), [category = std::move(category), name = std::move(name), detail = std::move(detail),
                               fields = std::move(fields)](State& s) mutable {
        s.RecordEvent(std::move(category), std::move(name), std::move(detail), std::move(fields));
    });
}

void TelemetryManager::Write(std::string_view text) {
    WriteDebugOutput(text);
    try {
        PostLogLine(text);
    } catch (...) {
        // The line is in the debug output; only its report is lost.
    }
}

void TelemetryManager::StopListeningToLog() {
    UninstallLogSink(*this);
}

void TelemetryManager::PostLogLine(std::string_view text) {
    std::string line(text);
    if (!IsEnabled())
        return;
    std::shared_ptr<State> state = CurrentState();
    if (!state || line.starts_with(kTelemetryLogPrefix))
        return;
    PostJob(std::move(state), [line = std::move(line)](State& s) mutable { s.HandleLogLine(std::move(line)); });
}

void TelemetryManager::Shutdown() {
    bool expected = true;
    if (!initialised_.compare_exchange_strong(expected, false))
        return;
    enabled_.store(false, std::memory_order_relaxed);
    StopListeningToLog();
    DisarmCrashFilter();
    std::shared_ptr<State> state = CurrentState();
    if (state) {
        // Queued jobs still store their events, but no upload starts any more and one in progress
        // ends now: what is not sent stays for the next run.
        state->stopping.store(true);
        options_.transport->Interrupt();
    }
    if (workerStarted_.exchange(false))
        worker_.Stop();
    std::lock_guard<std::mutex> hold(stateLock_);
    state_.reset();
}

void TelemetryManager::WaitForWorker() {
    if (!workerStarted_.load())
        return;
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    worker_.Post([done] { done->set_value(); });
    finished.wait();
}

std::filesystem::path TelemetryManager::TelemetryFolder() const {
    const std::shared_ptr<State> state = CurrentState();
    return state ? state->telemetryFolder : std::filesystem::path();
}

std::filesystem::path TelemetryManager::ReportFolder() const {
    const std::shared_ptr<State> state = CurrentState();
    return state ? state->reportFolder : std::filesystem::path();
}

}  // namespace quorv
