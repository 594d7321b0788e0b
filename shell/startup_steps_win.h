#pragma once
// Start-up's steps over the program's objects: each adapter holds the objects it calls, which outlive it.

#include <filesystem>
#include <utility>

#include "app/runtime/startup_services.h"
#include "app/runtime/workers.h"

namespace quorv {

class ConfigManager;
class GestureMatch;
class LanguageManager;
class RescueRecordKeeper;
class ResourceManager;
class SaveDialog;
class TelemetryManager;
namespace Utils {
class BrightnessService;
}

// The embedded files.
class ResourceLoad final : public StartupStep {
public:
    explicit ResourceLoad(ResourceManager& resources) : resources_(resources) {}
    void Start(const std::filesystem::path& dataFolder) override;

private:
    ResourceManager& resources_;
};

// The configuration of the data folder, its defaults from the embedded files.
class ConfigLoad final : public StartupStep {
public:
    ConfigLoad(ConfigManager& config, ResourceManager& resources) : config_(config), resources_(resources) {}
    void Start(const std::filesystem::path& dataFolder) override;

private:
    ConfigManager& config_;
    ResourceManager& resources_;
};

// The error reports, which take events only while they run: the capture tools, the clipboard helpers and
// device sharing record their failures in them.
class TelemetryLifetime final : public StartupStep, public StopStep {
public:
    TelemetryLifetime(TelemetryManager& telemetry, const ConfigManager& config)
        : telemetry_(telemetry), config_(config) {}
    void Start(const std::filesystem::path& dataFolder) override;
    void Stop() override;

private:
    TelemetryManager& telemetry_;
    const ConfigManager& config_;
};

// The language tables; the built-in list is merged once the message loop runs.
class LanguageLoad final : public StartupStep {
public:
    explicit LanguageLoad(LanguageManager& languages) : languages_(languages) {}
    void Start(const std::filesystem::path& dataFolder) override;

private:
    LanguageManager& languages_;
};

// The gesture rules, compiled from the loaded configuration.
class GestureRulesLoad final : public StartupStep {
public:
    GestureRulesLoad(GestureMatch& rules, const ConfigManager& config) : rules_(rules), config_(config) {}
    void Start(const std::filesystem::path& dataFolder) override;

private:
    GestureMatch& rules_;
    const ConfigManager& config_;
};

// Windows hidden to the tray and a drag cursor that a killed run left behind are given back; from then on
// the keeper's record is written to the data folder on the background pool.
class RescueRecordStart final : public StartupStep {
public:
    // post: where the record's writes run (the background pool).
    RescueRecordStart(RescueRecordKeeper& rescue, PostJob post) : rescue_(rescue), post_(std::move(post)) {}
    void Start(const std::filesystem::path& dataFolder) override;

private:
    RescueRecordKeeper& rescue_;
    PostJob post_;
};

class BrightnessWorkerStop final : public StopStep {
public:
    explicit BrightnessWorkerStop(Utils::BrightnessService& brightness) : brightness_(brightness) {}
    void Stop() override;

private:
    Utils::BrightnessService& brightness_;
};

class SaveDialogStop final : public StopStep {
public:
    explicit SaveDialogStop(SaveDialog& saves) : saves_(saves) {}
    void Stop() override;

private:
    SaveDialog& saves_;
};

}  // namespace quorv
