#pragma once
// What start-up (InitServices, RunApplication) and the stop order call: each service as a step it
// starts with the data folder, and the steps of the stop order. Each is
// implemented by a small adapter over the object that does the work (start-up's wiring) and handed by
// reference.

#include <filesystem>

namespace quorv {

// A service start-up starts, in its fixed order, with the program's data folder.
class StartupStep {
public:
    virtual ~StartupStep() = default;
    // Throws when the service cannot start (start-up then ends).
    virtual void Start(const std::filesystem::path& dataFolder) = 0;
};

// A service the stop order stops after the message loop.
class StopStep {
public:
    virtual ~StopStep() = default;
    virtual void Stop() = 0;
};

struct StartupServices {
    // Started by InitServices, in this order.
    StartupStep& resources;
    StartupStep& config;
    StartupStep& telemetry;
    StartupStep& languages;
    StartupStep& gestureRules;
    // Started by RunApplication once the services run, in the copy that holds the single-instance mutex:
    // what a killed run left behind is given back, then this run's rescue record is written as it changes.
    StartupStep& rescueRecord;

    // Stopped after the message loop.
    StopStep& brightnessWorker;
    StopStep& saveDialogs;
    StopStep& telemetryShutdown;
};

}  // namespace quorv
