#pragma once
// How the configuration reaches the services that live elsewhere in the program (UI-thread
// dispatch, error reports, language tables, gesture rules, hotkeys, schedules, device sharing).
// Start-up hands them to the store (ConfigManager::SetServiceHooks) before the configuration is loaded;
// the configuration code skips a hook left empty (a test that runs without that service).

#include <functional>
#include <string>

namespace quorv {

struct ConfigServiceHooks {
    // UI-thread dispatch: whether the caller runs on the UI thread, and posting a task there (false
    // when it could not be posted, e.g. before the main window exists).
    std::function<bool()> isOnUiThread;
    std::function<bool(std::function<void()>)> postToUi;

    // Error reports: record an event (category, name, detail) and apply the report settings.
    std::function<void(std::string category, std::string name, std::string detail)> recordEvent;
    std::function<void(bool enabled, std::string endpoint)> applyTelemetry;

    // Services re-reading their sections.
    std::function<void(std::string code)> applyLanguage;
    std::function<void()> reloadGestures;
    std::function<void()> reloadHotkeys;
    std::function<void()> reloadSchedules;

    // Device sharing: whether its service runs, starting it, and handing it the reload of its
    // settings (on its own strand).
    std::function<bool()> deviceSharingRunning;
    std::function<void()> ensureDeviceSharingRunning;
    std::function<void()> reloadDeviceSharing;
};

}  // namespace quorv
