#pragma once
// The hidden hotkey window: owns the program's global hotkeys (registered on its thread) and runs
// the bound action when the system reports one. All of it runs on the UI thread.

#include <windows.h>

#include <functional>
#include <memory>

#include <nlohmann/json_fwd.hpp>

#include "app/frames/window_impl_win.h"
#include "app/runtime/window_role.h"
#include "input/hotkeys/hotkey_registry.h"

namespace quorv {

class LuaRunner;

// What the hotkey window reads from the rest of the program.
struct HotkeyFrameLinks {
    // The store's current configuration document (its "hotkey_list" and "actions"), shared, not copied.
    std::function<std::shared_ptr<const nlohmann::json>()> config;
    // Whether the settings window exists and its key-capture field is active. While it answers true and
    // the settings window is in front, presses are ignored. Empty: never.
    std::function<bool()> settingsCapturing;
    // The runner of the bound actions (it outlives the window).
    LuaRunner& luaRunner;
};

class CHotkeyFrame : public WindowImpl {
public:
    explicit CHotkeyFrame(HotkeyFrameLinks links);

    // Takes the program's window role at WM_CREATE (or is not created), keeps its handle in the registry
    // and loads the hotkeys; hands each WM_HOTKEY to OnHotKey.
    BOOL ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result,
                              DWORD mapId = 0) override;

    // The registered hotkeys and the status of every configured one (it holds the window's handle).
    const HotkeyRegistry& Registry() const { return registry_; }

    // Creates the window when it does not exist; true when it exists afterwards (GetLastError tells why not).
    bool CreateOnce();
    // Unregisters everything and registers the current "hotkey_list" anew.
    virtual void ReloadHotkeys();
    // ReloadHotkeys once the window exists (configuration changes).
    void ReloadIfCreated();
    // Runs the action of the hotkey with this id.
    void OnHotKey(int id);

protected:
    // Virtual so that a test sees what creation and a WM_HOTKEY call.
    virtual bool SetRole(HWND window, WindowRole role);
    virtual void OnHotKey(WPARAM id);
    const WindowClassInfo& ClassSpec() const override;
    WindowTraits Traits() const override { return {WS_POPUP, 0}; }

private:
    std::shared_ptr<const nlohmann::json> CurrentConfig() const;
    bool SettingsWindowCapturesKeys() const;

    HotkeyFrameLinks links_;
    HotkeyRegistry registry_;
};

}  // namespace quorv
