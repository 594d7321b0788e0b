#pragma once
// The settings window as the features reach it: its show and its message entry. The window's owner
// implements it; the main window, the hub, the gesture overlay, device sharing and the schedules' status
// use it.

#include <nlohmann/json_fwd.hpp>

namespace quorv {

class SettingsWindowChannel {
public:
    virtual ~SettingsWindowChannel() = default;
    // Opens the settings window (made at the first show) and brings it to the front. UI thread.
    virtual void ShowSettingsWindow() = 0;
    // Hands a message to the window's pages; dropped while it has no window. UI thread.
    virtual void PostSettingsMessage(const nlohmann::json& message) = 0;
};

}  // namespace quorv
