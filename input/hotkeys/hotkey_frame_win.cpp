#include "input/hotkeys/hotkey_frame_win.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "app/frames/window_traits_win.h"
#include "app/runtime/lua_runner.h"
#include "app/runtime/window_role_win.h"
#include "app/util/debug_log.h"
#include "input/exclusion/exclusion_rules.h"

namespace quorv {
namespace {

class SystemHotkeys final : public HotkeySystem {
public:
    bool Register(void* window, int id, std::uint32_t modifiers, std::uint32_t vk, std::uint32_t& error) override {
        if (RegisterHotKey(static_cast<HWND>(window), id, modifiers, vk)) {
            return true;
        }
        error = GetLastError();
        return false;
    }
    void Unregister(void* window, int id) override { UnregisterHotKey(static_cast<HWND>(window), id); }
};

}  // namespace

CHotkeyFrame::CHotkeyFrame(HotkeyFrameLinks links) : links_(std::move(links)) {}

QUORV_WINDOW_CLASS(CHotkeyFrame, L"Quorv_HotkeyView")

BOOL CHotkeyFrame::ProcessWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM, LRESULT& result, DWORD) {
    result = 0;
    switch (message) {
        case WM_CREATE:
            if (!SetRole(window, kOwnFrameRole)) {
                result = -1;
                return TRUE;
            }
            registry_.hwnd = window;
            ReloadHotkeys();
            return TRUE;
        case WM_HOTKEY:
            OnHotKey(wParam);
            return TRUE;
        case WM_DESTROY:
            return TRUE;
        default:
            return FALSE;
    }
}

std::shared_ptr<const nlohmann::json> CHotkeyFrame::CurrentConfig() const {
    std::shared_ptr<const nlohmann::json> config = links_.config ? links_.config() : nullptr;
    return config ? config : std::make_shared<const nlohmann::json>(nlohmann::json::object());
}

bool CHotkeyFrame::SettingsWindowCapturesKeys() const {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || GetWindowRole(foreground) != WindowRole::Settings) {
        return false;
    }
    return links_.settingsCapturing && links_.settingsCapturing();
}

bool CHotkeyFrame::SetRole(HWND window, WindowRole role) {
    return SetWindowRole(window, role);
}

void CHotkeyFrame::ReloadHotkeys() {
    SystemHotkeys system;
    try {
        ReloadHotkeyRegistry(registry_, *CurrentConfig(), system);
    } catch (const std::exception& e) {
        LogFormat("[Hotkey] reload failed: {}", e.what());
    }
}

void CHotkeyFrame::OnHotKey(WPARAM id) {
    OnHotKey(static_cast<int>(id));
}

void CHotkeyFrame::OnHotKey(int id) {
    if (SettingsWindowCapturesKeys()) {
        return;
    }
    // One reading of the configuration for the exclusion rules and the hotkey's script.
    const std::shared_ptr<const nlohmann::json> config = CurrentConfig();
    if (IsForegroundWindowExcluded(config)) {
        LogFormat("[Hotkey] hotkey {} ignored: the foreground window is excluded", id);
        return;
    }
    std::optional<std::string> script;
    try {
        script = ResolveHotkeyScript(registry_, id, *config);
    } catch (const std::exception& e) {
        LogFormat("[Hotkey] hotkey {} failed: {}", id, e.what());
        return;
    }
    if (!script) {
        return;
    }
    const std::string& action = registry_.registered.at(id).action;
    // The message's time is the key's: the line shows how long the key took to reach the action.
    const DWORD sinceKey = GetTickCount() - static_cast<DWORD>(GetMessageTime());
    LogFormat("[Hotkey] hotkey {} runs action '{}' ({} ms after the key)", id, action, sinceKey);
    links_.luaRunner.RunAction(*script, ActionTarget{});
}

bool CHotkeyFrame::CreateOnce() {
    if (IsWindow()) {
        return true;
    }
    return Create(nullptr) != nullptr;
}

void CHotkeyFrame::ReloadIfCreated() {
    if (IsWindow()) {
        ReloadHotkeys();
    }
}

}  // namespace quorv
