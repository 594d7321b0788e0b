#pragma once
// Shared pieces of the configuration tests: a small defaults document, hooks and section followers that
// record what the configuration asked of the services, and a UI queue that runs posted tasks when told.

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_followers.h"
#include "app/config/config_manager.h"
#include "app/config/config_services.h"

namespace quorv::testing {

inline nlohmann::json SmallDefaults() {
    return nlohmann::json::parse(R"({
        "general": {"theme": "auto", "language": "auto", "paused": false},
        "gesture": {"enabled": true, "sensitive": 50, "color": "#8b5cf6"},
        "find_mouse": {"enabled": true, "size": 200},
        "key_echo": {"enabled": false, "font_size": 20},
        "input_stats": {"enabled": true},
        "ocr": {"engine": "system"},
        "list": [1, 2, 3],
        "obj": {"0": "zero", "nested": {"deep": 1}},
        "telemetry": {"enabled": false, "endpoint": ""}
    })");
}

// Installs recording hooks in one store for the lifetime of the object and removes them afterwards; Follow
// adds recording services as the program's followers of their sections.
class RecordingServices {
public:
    explicit RecordingServices(ConfigManager& config) : config_(config) { Install(); }
    ~RecordingServices() { config_.SetServiceHooks({}); }

    void Install() {
        ConfigServiceHooks hooks;
        hooks.isOnUiThread = [this] { return onUiThread; };
        hooks.postToUi = [this](std::function<void()> task) {
            if (!dispatchWindow || !task)
                return false;
            uiQueue.push_back(std::move(task));
            return true;
        };
        hooks.recordEvent = [this](std::string category, std::string name, std::string detail) {
            calls.push_back("event " + category + " " + name + " " + detail);
        };
        config_.SetServiceHooks(std::move(hooks));
    }

    // The services in the order start-up has them follow their sections (the language last seen is the
    // store's at this call).
    void Follow() {
        followers.push_back(FollowLanguage(config_, [this](std::string code) { calls.push_back("language " + code); }));
        followers.push_back(config_.ListenToSections(GestureRuleSections(),
                                                     [this](const ConfigSections&) { calls.push_back("gestures"); }));
        followers.push_back(
            config_.ListenToSections({"hotkey_list"}, [this](const ConfigSections&) { calls.push_back("hotkeys"); }));
        followers.push_back(
            config_.ListenToSections({"schedule"}, [this](const ConfigSections&) { calls.push_back("schedules"); }));
        followers.push_back(FollowTelemetry(config_, [this](bool enabled, std::string endpoint) {
            calls.push_back(std::string("telemetry ") + (enabled ? "on " : "off ") + endpoint);
        }));
        followers.push_back(
            FollowDeviceSharing(config_, {.running = [this] { return deviceSharingRunning; },
                                          .ensureRunning =
                                              [this] {
                                                  calls.push_back("device sharing start");
                                                  deviceSharingRunning = true;
                                              },
                                          .reload = [this] { calls.push_back("device sharing reload"); }}));
    }

    void RunUiQueue() {
        const bool wasOnUi = onUiThread;
        onUiThread = true;
        while (!uiQueue.empty()) {
            auto task = std::move(uiQueue.front());
            uiQueue.pop_front();
            task();
        }
        onUiThread = wasOnUi;
    }

    bool onUiThread = true;
    bool dispatchWindow = true;
    bool deviceSharingRunning = false;
    std::deque<std::function<void()>> uiQueue;
    std::vector<std::string> calls;
    std::vector<ConfigSubscription> followers;

private:
    ConfigManager& config_;
};

}  // namespace quorv::testing
