#include "input/hotkeys/hotkey_frame_win.h"

#include <optional>
#include <string>
#include <utility>

#include "app/config/config_manager.h"
#include "app/runtime/lua_runner.h"
#include "app/util/debug_log.h"
#include "input/exclusion/exclusion_rules.h"
#include "input/hooks/window_probes_win.h"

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

// Both hooks are set at start-up or by tests and read on the UI thread.
CHotkeyFrame::ConfigSource& ConfigSourceHook() {
    static CHotkeyFrame::ConfigSource source;
    return source;
}

CHotkeyFrame::CaptureQuery& CaptureQueryHook() {
    static CHotkeyFrame::CaptureQuery query;
    return query;
}

nlohmann::json CurrentConfig() {
    if (const auto& source = ConfigSourceHook()) {
        return source();
    }
    return ConfigManager::Instance().GetConfig();
}

bool SettingsWindowCapturesKeys() {
    const HWND foreground = GetForegroundWindow();
    if (foreground == nullptr || GetWindowRole(foreground) != static_cast<int>(WindowRole::Settings)) {
        return false;
    }
    const auto& query = CaptureQueryHook();
    return query && query();
}

}  // namespace

HotkeyRegistry& CHotkeyFrame::Instance() {
    static HotkeyRegistry registry;
    return registry;
}

void CHotkeyFrame::SetConfigSource(ConfigSource source) {
    ConfigSourceHook() = std::move(source);
}

void CHotkeyFrame::SetCaptureQuery(CaptureQuery query) {
    CaptureQueryHook() = std::move(query);
}

bool CHotkeyFrame::SetRole(HWND window, int role) {
    return SetWindowRole(window, static_cast<WindowRole>(role));
}

void CHotkeyFrame::StoreWindow(HWND window) {
    Instance().hwnd = window;
}

void CHotkeyFrame::ReloadHotkeys() {
    SystemHotkeys system;
    try {
        ReloadHotkeyRegistry(Instance(), CurrentConfig(), system);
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
    if (IsForegroundWindowExcluded()) {
        LogFormat("[Hotkey] hotkey {} ignored: the foreground window is excluded", id);
        return;
    }
    std::optional<std::string> script;
    try {
        script = ResolveHotkeyScript(Instance(), id, CurrentConfig());
    } catch (const std::exception& e) {
        LogFormat("[Hotkey] hotkey {} failed: {}", id, e.what());
        return;
    }
    if (!script) {
        return;
    }
    const std::string& action = Instance().registered.at(id).action;
    if (InstalledLuaRunner() == nullptr) {
        LogFormat("[Hotkey] hotkey {} cannot run action '{}': no action runner", id, action);
        return;
    }
    LogFormat("[Hotkey] hotkey {} runs action '{}'", id, action);
    InstalledLuaRunner()->RunAction(*script, ActionTarget{});
}

CHotkeyFrame& HotkeyWindow() {
    static CHotkeyFrame* frame = new CHotkeyFrame();
    return *frame;
}

bool CreateHotkeyWindow() {
    CHotkeyFrame& frame = HotkeyWindow();
    if (frame.IsWindow()) {
        return true;
    }
    return frame.Create(nullptr) != nullptr;
}

void ReloadGlobalHotkeys() {
    if (HotkeyWindow().IsWindow()) {
        HotkeyWindow().ReloadHotkeys();
    }
}

nlohmann::json HotkeyRegistrationStatus() {
    return CHotkeyFrame::Instance().status;
}

}  // namespace quorv
