#pragma once
// The hidden hotkey window: owns the program's global hotkeys (registered on its thread) and runs
// the bound action when the system reports one. All of it runs on the UI thread.

#include <windows.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "input/hotkeys/hotkey_frame_map_win.h"
#include "input/hotkeys/hotkey_registry.h"

namespace quorv {

class CHotkeyFrame : public HotkeyFrameMap {
public:
    // The process-wide registry (not the window object; it holds the window's handle).
    static HotkeyRegistry& Instance();

    // Unregisters everything and registers the current "hotkey_list" anew.
    void ReloadHotkeys() override;
    // Runs the action of the hotkey with this id.
    static void OnHotKey(int id);

    // Where the configuration comes from (the configuration store unless replaced; tests).
    using ConfigSource = std::function<nlohmann::json()>;
    static void SetConfigSource(ConfigSource source);
    // Whether the settings window exists and its key-capture field is active; the settings window
    // installs it. While it answers true and the settings window is in front, presses are ignored.
    using CaptureQuery = std::function<bool()>;
    static void SetCaptureQuery(CaptureQuery query);

protected:
    bool SetRole(HWND window, int role) override;
    void StoreWindow(HWND window) override;
    void OnHotKey(WPARAM id) override;
};

// The process-wide hotkey window. CreateHotkeyWindow creates it when it does not exist; true when it
// exists afterwards (GetLastError tells why not).
CHotkeyFrame& HotkeyWindow();
bool CreateHotkeyWindow();
// ReloadHotkeys on the process-wide window (configuration changes).
void ReloadGlobalHotkeys();
// A copy of the status array, one object per "hotkey_list" element.
nlohmann::json HotkeyRegistrationStatus();

}  // namespace quorv
