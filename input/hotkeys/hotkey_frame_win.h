#pragma once
// The hidden hotkey window: owns the program's global hotkeys (registered on its thread) and runs
// the bound action when the system reports one. All of it runs on the UI thread.

#include <windows.h>

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "input/hotkeys/hotkey_frame_map_win.h"
#include "input/hotkeys/hotkey_registry.h"

namespace quorv {

class LuaRunnerLink;

// What the hotkey window reads from the rest of the program.
struct HotkeyFrameLinks {
    // The store's current configuration document (its "hotkey_list" and "actions"), shared, not copied.
    std::function<std::shared_ptr<const nlohmann::json>()> config;
    // Whether the settings window exists and its key-capture field is active. While it answers true and
    // the settings window is in front, presses are ignored. Empty: never.
    std::function<bool()> settingsCapturing;
    // The runner of the bound actions (it outlives the window); while it names none, or when this is null,
    // a press is logged and runs nothing.
    const LuaRunnerLink* luaRunner = nullptr;
};

class CHotkeyFrame : public HotkeyFrameMap {
public:
    explicit CHotkeyFrame(HotkeyFrameLinks links);

    // The registered hotkeys and the status of every configured one (it holds the window's handle).
    const HotkeyRegistry& Registry() const { return registry_; }

    // Creates the window when it does not exist; true when it exists afterwards (GetLastError tells why not).
    bool CreateOnce();
    // Unregisters everything and registers the current "hotkey_list" anew.
    void ReloadHotkeys() override;
    // ReloadHotkeys once the window exists (configuration changes).
    void ReloadIfCreated();
    // Runs the action of the hotkey with this id.
    void OnHotKey(int id);

protected:
    bool SetRole(HWND window, WindowRole role) override;
    void StoreWindow(HWND window) override;
    void OnHotKey(WPARAM id) override;

private:
    std::shared_ptr<const nlohmann::json> CurrentConfig() const;
    bool SettingsWindowCapturesKeys() const;

    HotkeyFrameLinks links_;
    HotkeyRegistry registry_;
};

}  // namespace quorv
