#pragma once
// The settings window as the features reach it: its show and its message entry. The window's owner
// implements it; the main window, the hub, the gesture overlay, device sharing and the schedules' status
// use it.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// What the settings window learns after the settings were pushed to every window: the registration state
// of each hotkey of the list, in list order ("ok", or the reason it does not work, as the hotkey registry
// words it).
struct SettingsPushed {
    std::vector<std::string> hotkeyStates;
    bool operator==(const SettingsPushed&) const = default;
};

class SettingsWindowChannel {
public:
    virtual ~SettingsWindowChannel() = default;
    // Opens the settings window (made at the first show) and brings it to the front. UI thread.
    virtual void ShowSettingsWindow() = 0;
    // Hands a message to the window's pages; dropped while it has no window. UI thread.
    virtual void PostSettingsMessage(const nlohmann::json& message) = 0;
    // Tells the window that the settings were pushed; dropped while it has no window. UI thread.
    virtual void SettingsApplied(const SettingsPushed& pushed) = 0;
};

}  // namespace quorv
