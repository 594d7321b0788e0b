#include "app/desktop/utils_brightness.h"

#include <algorithm>
#include <cstdlib>
#include <exception>
#include <thread>

#include "app/runtime/workers.h"
#include "app/util/debug_log.h"

namespace quorv::Utils {

int ClampBrightnessPercent(int percent) {
    return std::clamp(percent, 0, 100);
}

int NextBrightnessStep(int current, int target) {
    int next = current < target ? current + kBrightnessStepPercent : current - kBrightnessStepPercent;
    if (std::abs(next - target) < kBrightnessStepPercent) {
        next = target;
    }
    return next;
}

int GammaLevelForPercent(int percent) {
    return ClampBrightnessPercent(percent) * 255 / 100;
}

GammaRamp BuildGammaRamp(int level) {
    GammaRamp ramp{};
    const int factor = std::clamp(level, 0, 255) / 2 + 128;
    for (int i = 0; i < 256; ++i) {
        auto entry = static_cast<std::uint16_t>(std::min(65535, factor * i));
        ramp[i] = entry;
        ramp[256 + i] = entry;
        ramp[512 + i] = entry;
    }
    return ramp;
}

BrightnessState::BrightnessState(asio::io_context& loop, std::atomic<int>* cachedLevel,
                                 std::unique_ptr<BrightnessBackend> backend, std::chrono::milliseconds stepInterval)
    : stepTimer_(loop), cachedLevel_(cachedLevel), backend_(std::move(backend)), stepInterval_(stepInterval) {}

void BrightnessState::InitOnWorker() {
    if (!backend_) {
        return;
    }
    int level = ClampBrightnessPercent(backend_->Open());
    opened_ = true;
    current_ = level;
    target_ = level;
    cachedLevel_->store(level);
}

void BrightnessState::SetTargetOnWorker(int percent) {
    target_ = ClampBrightnessPercent(percent);
    cachedLevel_->store(target_);
    ScheduleStep();
}

void BrightnessState::ScheduleStep() {
    if (stopping_ || !opened_ || target_ == current_) {
        return;
    }
    // Setting a new expiry cancels a pending wait, whose handler then sees operation_aborted.
    stepTimer_.expires_after(stepInterval_);
    stepTimer_.async_wait([self = shared_from_this()](const std::error_code& error) { self->OnStepTimer(error); });
}

void BrightnessState::OnStepTimer(const std::error_code& error) {
    if (error || stopping_) {
        return;
    }
    current_ = NextBrightnessStep(current_, target_);
    try {
        backend_->Apply(current_);
        ScheduleStep();
    } catch (const std::exception& e) {
        LogFormat("[Brightness] step failed: {}", e.what());
    } catch (...) {
        Log("[Brightness] step failed: unknown exception");
    }
}

void BrightnessState::ShutdownOnWorker() {
    stopping_ = true;
    stepTimer_.cancel();
    if (backend_) {
        backend_->Close();
        backend_.reset();
    }
}

BrightnessService::BrightnessService() : BrightnessService(Options{}) {}

BrightnessService::BrightnessService(Options options) : options_(std::move(options)) {}

BrightnessService::~BrightnessService() {
    Stop();
}

bool BrightnessService::EnsureStarted() {
    if (stopped_) {
        return false;
    }
    if (worker_) {
        return true;
    }
    auto worker = std::make_unique<IoWorker>(kBrightnessWorkerName);
    if (!worker->Start()) {
        return false;
    }
    std::unique_ptr<BrightnessBackend> backend = options_.makeBackend ? options_.makeBackend() : nullptr;
    auto state =
        std::make_shared<BrightnessState>(worker->Context(), &cachedLevel_, std::move(backend), options_.stepInterval);
    worker->Post([state] { state->InitOnWorker(); });
    state_ = std::move(state);
    worker_ = std::move(worker);
    return true;
}

int BrightnessService::Get() {
    {
        std::lock_guard lock(mutex_);
        if (!EnsureStarted()) {
            return -1;
        }
    }
    int level = cachedLevel_.load();
    if (level >= 0) {
        return level;
    }
    const auto deadline = std::chrono::steady_clock::now() + options_.firstReadingTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(options_.firstReadingPoll);
        level = cachedLevel_.load();
        if (level >= 0) {
            return level;
        }
    }
    return -1;
}

void BrightnessService::Set(int percent) {
    std::lock_guard lock(mutex_);
    if (!EnsureStarted()) {
        return;
    }
    worker_->Post([state = state_, percent] { state->SetTargetOnWorker(percent); });
}

void BrightnessService::Stop() {
    std::unique_ptr<IoWorker> worker;
    std::shared_ptr<BrightnessState> state;
    {
        std::lock_guard lock(mutex_);
        if (stopped_) {
            return;
        }
        stopped_ = true;
        worker = std::move(worker_);
        state = std::move(state_);
    }
    if (worker) {
        worker->Post([state] { state->ShutdownOnWorker(); });
        worker->Stop();
    }
    // The state's timer belongs to the worker's event loop: it goes first.
    state.reset();
    worker.reset();
}

}  // namespace quorv::Utils
