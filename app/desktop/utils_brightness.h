#pragma once
// Screen brightness: a lazily started worker owns all brightness state and moves the level towards
// its target in small steps. How a level reaches the display (the monitor's own control or a gamma
// ramp) is a BrightnessBackend, made by CreateScreenBrightnessBackend for the platform.

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <asio/io_context.hpp>
#include <asio/steady_timer.hpp>

namespace quorv {
class IoWorker;
}

namespace quorv::Utils {

inline constexpr int kBrightnessStepPercent = 3;
inline constexpr std::chrono::milliseconds kBrightnessStepInterval{10};
inline constexpr std::chrono::milliseconds kFirstBrightnessReadingTimeout{2000};
inline constexpr std::chrono::milliseconds kFirstBrightnessReadingPoll{5};
inline constexpr char kBrightnessWorkerName[] = "Brightness";

int ClampBrightnessPercent(int percent);
// The level after one step from current towards target: 3 percent closer, snapping to the target
// once within 3 of it.
int NextBrightnessStep(int current, int target);
// Gamma level (0 to 255) for a brightness percent (clamped to 0 to 100).
int GammaLevelForPercent(int percent);
// A gamma ramp (red, green, blue, 256 entries each, all alike) for a level of 0 (half brightness) to
// 255 (neutral).
using GammaRamp = std::array<std::uint16_t, 3 * 256>;
GammaRamp BuildGammaRamp(int level);

// Drives the display. Every call runs on the brightness worker.
class BrightnessBackend {
public:
    virtual ~BrightnessBackend() = default;
    // Prepares the display and answers its current level in percent (0 to 100).
    virtual int Open() = 0;
    // Shows a level in percent (0 to 100).
    virtual void Apply(int percent) = 0;
    // Puts the display back where the program leaves it and releases what Open took.
    virtual void Close() = 0;
};
using BrightnessBackendFactory = std::function<std::unique_ptr<BrightnessBackend>()>;

// The platform's backend.
std::unique_ptr<BrightnessBackend> CreateScreenBrightnessBackend();

// Brightness state on the worker thread: current and target level and the step timer.
class BrightnessState : public std::enable_shared_from_this<BrightnessState> {
public:
    BrightnessState(asio::io_context& loop, std::atomic<int>* cachedLevel, std::unique_ptr<BrightnessBackend> backend,
                    std::chrono::milliseconds stepInterval);

    void InitOnWorker();
    void SetTargetOnWorker(int percent);
    void ShutdownOnWorker();
    void ScheduleStep();
    void OnStepTimer(const std::error_code& error);

private:
    asio::steady_timer stepTimer_;
    std::atomic<int>* cachedLevel_;
    std::unique_ptr<BrightnessBackend> backend_;
    std::chrono::milliseconds stepInterval_;
    int current_ = 100;
    int target_ = 100;
    bool opened_ = false;
    bool stopping_ = false;
};

// One brightness worker with its state. Start-up owns the program's one and hands it to the brightness
// commands; tests make their own with a backend of theirs and short intervals.
class BrightnessService {
public:
    struct Options {
        BrightnessBackendFactory makeBackend = CreateScreenBrightnessBackend;
        std::chrono::milliseconds stepInterval = kBrightnessStepInterval;
        std::chrono::milliseconds firstReadingTimeout = kFirstBrightnessReadingTimeout;
        std::chrono::milliseconds firstReadingPoll = kFirstBrightnessReadingPoll;
    };

    BrightnessService();
    explicit BrightnessService(Options options);
    ~BrightnessService();
    BrightnessService(const BrightnessService&) = delete;
    BrightnessService& operator=(const BrightnessService&) = delete;

    // Percent, or -1 when no level can be had (no worker, or no first reading within the timeout).
    int Get();
    // Starts moving towards percent (clamped to 0 to 100); returns at once.
    void Set(int percent);
    // Puts the display back and ends the worker; terminal.
    void Stop();

private:
    bool EnsureStarted();  // under mutex_

    Options options_;
    std::mutex mutex_;
    bool stopped_ = false;
    std::unique_ptr<IoWorker> worker_;
    std::shared_ptr<BrightnessState> state_;
    std::atomic<int> cachedLevel_{-1};
};

}  // namespace quorv::Utils
