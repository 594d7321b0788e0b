#include "input/stats/input_stats_service.h"

#include <utility>

#include "app/runtime/ui_poster.h"
#include "app/util/debug_log.h"

namespace quorv {
namespace {

constexpr const char* kWorkerName = "InputStats";

void LogTaskFailure() {
    try {
        throw;
    } catch (const std::exception& e) {
        LogFormat("input statistics: a task failed: {}", e.what());
    } catch (...) {
        Log("input statistics: a task failed with an unknown exception");
    }
}

void DeliverSnapshotToUi(UiPoster& ui, SnapshotCallback callback, nlohmann::json snapshot) {
    if (!callback)
        return;
    ui.RunOnUi(
        [callback = std::move(callback), snapshot = std::move(snapshot)]() mutable { callback(std::move(snapshot)); });
}

}  // namespace

InputStatsService::Worker::Worker(const Clock& clock)
    : thread(kWorkerName), state(std::make_shared<InputStatsState>(clock)) {}

InputStatsService::Options ProgramInputStatsOptions(const ConfigManager& config, UiPoster& ui) {
    return {SystemClock().get(), [&config] { return DefaultStatsFolder(config); },
            [&ui](SnapshotCallback callback, nlohmann::json snapshot) {
                DeliverSnapshotToUi(ui, std::move(callback), std::move(snapshot));
            }};
}

InputStatsService::InputStatsService(Options options) : options_(std::move(options)) {}

InputStatsService::~InputStatsService() {
    Stop();
}

void InputStatsService::Deliver(SnapshotCallback callback, nlohmann::json snapshot) const {
    if (!callback)
        return;
    if (options_.deliver) {
        options_.deliver(std::move(callback), std::move(snapshot));
    }
}

void InputStatsService::Start() {
    std::lock_guard<std::mutex> hold(lock_);
    if (stopping_ || worker_)
        return;
    auto record = std::make_unique<Worker>(*options_.clock);
    if (!record->thread.Start())
        return;
    std::filesystem::path file;
    try {
        file = (options_.folder ? options_.folder() : std::filesystem::path()) / kStatsFileName;
    } catch (...) {
        LogTaskFailure();
        record->thread.Stop();
        return;
    }
    record->thread.Post([state = record->state, file] {
        if (state->loaded)
            return;
        try {
            state->path = file;
            state->Load();
            state->EnsureToday();
            state->loaded = true;
        } catch (...) {
            LogTaskFailure();
        }
    });
    worker_ = std::move(record);
}

void InputStatsService::Stop() {
    std::unique_ptr<Worker> record;
    {
        std::lock_guard<std::mutex> hold(lock_);
        if (stopping_)
            return;
        stopping_ = true;
        PostMovesLocked();
        record = std::move(worker_);
    }
    if (!record)
        return;
    record->thread.Post([state = record->state] {
        if (!state->loaded)
            return;
        try {
            state->FlushPendingDistance();
            state->SaveIfDue(true);
        } catch (...) {
            LogTaskFailure();
        }
        state->loaded = false;
    });
    record->thread.Stop();
}

bool InputStatsService::PostLocked(std::function<void(InputStatsState&)> task) {
    PostMovesLocked();
    if (!worker_ || !worker_->thread.IsRunning())
        return false;
    worker_->thread.Post([state = worker_->state, task = std::move(task)] {
        if (!state->loaded)
            return;
        try {
            task(*state);
        } catch (...) {
            LogTaskFailure();
        }
    });
    return true;
}

void InputStatsService::RecordKey(std::string name) {
    std::lock_guard<std::mutex> hold(lock_);
    PostLocked([name = std::move(name)](InputStatsState& s) { s.AddKey(name); });
}

void InputStatsService::RecordLeftClick() {
    std::lock_guard<std::mutex> hold(lock_);
    PostLocked([](InputStatsState& s) { s.AddLeftClick(); });
}

void InputStatsService::RecordRightClick() {
    std::lock_guard<std::mutex> hold(lock_);
    PostLocked([](InputStatsState& s) { s.AddRightClick(); });
}

void InputStatsService::RecordWheel() {
    std::lock_guard<std::mutex> hold(lock_);
    PostLocked([](InputStatsState& s) { s.AddWheel(); });
}

void InputStatsService::RecordMouseMove(ScreenPoint point) {
    RecordMouseMoves({point});
}

void InputStatsService::RecordMouseMoves(const std::vector<ScreenPoint>& points) {
    if (points.empty())
        return;
    std::lock_guard<std::mutex> hold(lock_);
    pendingMoves_.insert(pendingMoves_.end(), points.begin(), points.end());
    if (options_.clock->SteadyMs() - movesPostedMs_ >= kStatsTravelFlushMs)
        PostMovesLocked();
}

void InputStatsService::PostMovesLocked() {
    if (pendingMoves_.empty())
        return;
    std::vector<ScreenPoint> points;
    points.swap(pendingMoves_);
    if (!worker_ || !worker_->thread.IsRunning())
        return;
    movesPostedMs_ = options_.clock->SteadyMs();
    worker_->thread.Post([state = worker_->state, points = std::move(points)] {
        if (!state->loaded)
            return;
        try {
            for (const ScreenPoint& point : points)
                state->AddMovement(point);
        } catch (...) {
            LogTaskFailure();
        }
    });
}

void InputStatsService::PostAnswer(SnapshotCallback callback, const char* what,
                                   std::function<nlohmann::json(InputStatsState&)> build) {
    std::unique_lock<std::mutex> hold(lock_);
    if (!worker_) {
        hold.unlock();
        Deliver(std::move(callback), MakeEmptySnapshot());
        return;
    }
    if (!worker_->thread.IsRunning()) {
        LogFormat("input statistics: {} was asked for while the worker is not running", std::string(what));
        return;
    }
    PostMovesLocked();
    // Unlike the recording tasks, these answer also before the load has finished.
    worker_->thread.Post(
        [this, state = worker_->state, callback = std::move(callback), build = std::move(build)]() mutable {
            try {
                Deliver(std::move(callback), build(*state));
            } catch (...) {
                LogTaskFailure();
            }
        });
}

void InputStatsService::RequestSnapshot(SnapshotCallback callback) {
    if (!callback)
        return;
    PostAnswer(std::move(callback), "a snapshot", [](InputStatsState& s) { return s.BuildSnapshot(); });
}

void InputStatsService::ResetToday(SnapshotCallback callback) {
    PostAnswer(std::move(callback), "a reset", [](InputStatsState& s) {
        if (!s.loaded)
            return MakeEmptySnapshot();
        s.ResetToday();
        return s.BuildSnapshot();
    });
}

}  // namespace quorv
