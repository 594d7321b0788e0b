#pragma once
// Counts the user's input per local calendar day on a worker thread of its own. The interaction hub
// records events; the settings window asks for snapshots and resets today's counts. Every operation
// only posts a small task: no file work or JSON happens on the caller's thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/main_window_services.h"
#include "app/runtime/workers.h"
#include "input/stats/input_stats_sink.h"
#include "input/stats/input_stats_state.h"

namespace quorv {

class ConfigManager;
class UiPoster;

using SnapshotCallback = std::function<void(nlohmann::json)>;

// The counts it records are the input statistics sink the interaction hub feeds.
class InputStatsService : public InputStatsControl, public InputStatsSink {
public:
    struct Options {
        const Clock* clock = SystemClock().get();
        // The folder of the statistics file (the data folder).
        std::function<std::filesystem::path()> folder;
        // Hands a finished snapshot to its receiver on the UI thread (empty: the snapshot is dropped).
        std::function<void(SnapshotCallback, nlohmann::json)> deliver;
    };

    explicit InputStatsService(Options options);
    ~InputStatsService() override;
    InputStatsService(const InputStatsService&) = delete;
    InputStatsService& operator=(const InputStatsService&) = delete;

    void Start() override;
    // Saves everything and ends the worker; the service cannot start again afterwards.
    void Stop() override;

    void RecordKey(std::string name) override;
    void RecordLeftClick() override;
    void RecordRightClick() override;
    void RecordWheel() override;
    void RecordMouseMove(ScreenPoint point);
    // Consecutive pointer positions (each step counts as RecordMouseMove's). They reach the worker together,
    // at most every kStatsTravelFlushMs (the travel is folded in no sooner) and before any other task, so
    // a snapshot, a reset and the stop see every one of them.
    void RecordMouseMoves(const std::vector<ScreenPoint>& points) override;
    void RequestSnapshot(SnapshotCallback callback);
    void ResetToday(SnapshotCallback callback);

private:
    struct Worker {
        explicit Worker(const Clock& clock);
        IoWorker thread;
        std::shared_ptr<InputStatsState> state;
    };

    // Posts a task with the store when the worker runs (after the moves waiting); false when there is
    // none or posting failed.
    bool PostLocked(std::function<void(InputStatsState&)> task);
    // Hands the moves waiting to the worker (drops them when none runs).
    void PostMovesLocked();
    void Deliver(SnapshotCallback callback, nlohmann::json snapshot) const;
    // Builds an answer on the worker and delivers it; the empty snapshot when there is no worker.
    void PostAnswer(SnapshotCallback callback, const char* what, std::function<nlohmann::json(InputStatsState&)> build);

    Options options_;
    std::unique_ptr<Worker> worker_;
    std::mutex lock_;
    bool stopping_ = false;
    std::vector<ScreenPoint> pendingMoves_;
    std::int64_t movesPostedMs_ = 0;
};

// The statistics file's folder in a real run: the configuration's data folder, else the
// executable's folder.
std::filesystem::path DefaultStatsFolder(const ConfigManager& config);
// The program's options: the system clock, the default folder of the store, answers delivered on the UI
// thread `ui` reaches (the store and `ui` outlive the service).
InputStatsService::Options ProgramInputStatsOptions(const ConfigManager& config, UiPoster& ui);

}  // namespace quorv
