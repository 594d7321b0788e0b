#include "input/hotkeys/hotkey_registry.h"

#include <utility>

#include "app/util/debug_log.h"
#include "input/hotkeys/hotkey_text.h"

namespace quorv {
namespace {

using json = nlohmann::json;

// A member's text; the fallback when it is missing or not text.
std::string TextMember(const json& object, const char* key, std::string fallback = {}) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::move(fallback);
}

json State(const char* word, std::string message = {}) {
    json status{{"state", word}};
    if (!message.empty()) {
        status["message"] = std::move(message);
    }
    return status;
}

// One list element's status; registers it when it is usable.
json RegisterEntry(HotkeyRegistry& registry, const json& element, HotkeySystem& system) {
    if (!element.is_object()) {
        return State(kHotkeyParseFailed, "hotkey entry is not an object");
    }
    const auto enabled = element.find("enabled");
    if (enabled != element.end() && enabled->is_boolean() && !enabled->get<bool>()) {
        return State(kHotkeyDisabled);
    }
    const auto keysMember = element.find("keys");
    if (keysMember != element.end() && !keysMember->is_string() && !keysMember->is_null()) {
        return State(kHotkeyParseFailed, "keys is not text");
    }
    const std::string keys = TextMember(element, "keys");
    if (keys.empty()) {
        return State(kHotkeyNoKeys);
    }
    const std::string action = TextMember(element, "action");
    if (action.empty()) {
        return State(kHotkeyMissingAction, "no action is bound to the hotkey");
    }
    std::uint32_t modifiers = 0;
    std::uint32_t vk = 0;
    if (!ParseHotkey(keys, &modifiers, &vk)) {
        LogFormat("[Hotkey] cannot parse hotkey '{}' of action '{}'", keys, action);
        return State(kHotkeyParseFailed, "cannot parse the key combination");
    }
    const int id = registry.nextId++;
    std::uint32_t error = 0;
    if (system.Register(registry.hwnd, id, modifiers, vk, error)) {
        registry.registered.emplace(id, HotkeyEntry{keys, true, action, id});
        return State(kHotkeyRegistered);
    }
    LogFormat("[Hotkey] cannot register hotkey '{}' of action '{}' (modifiers {:#x}, key {}): error {}", keys, action,
              modifiers, vk, error);
    json status = State(kHotkeyRegisterFailed, "the system refused the key combination");
    if (error != 0) {
        status["error_code"] = error;
    }
    return status;
}

}  // namespace

void ReloadHotkeyRegistry(HotkeyRegistry& registry, const json& config, HotkeySystem& system) {
    for (const auto& [id, entry] : registry.registered) {
        system.Unregister(registry.hwnd, id);
    }
    registry.registered.clear();
    registry.nextId = kFirstHotkeyId;
    registry.status = json::array();

    const auto list = config.is_object() ? config.find("hotkey_list") : config.end();
    if (!config.is_object() || list == config.end() || !list->is_array()) {
        Log("[Hotkey] the configuration has no hotkey list");
        return;
    }
    for (const json& element : *list) {
        registry.status.push_back(RegisterEntry(registry, element, system));
    }
}

std::optional<std::string> ResolveHotkeyScript(const HotkeyRegistry& registry, int id, const json& config) {
    const auto entry = registry.registered.find(id);
    if (entry == registry.registered.end() || entry->second.action.empty()) {
        LogFormat("[Hotkey] hotkey {} has no action", id);
        return std::nullopt;
    }
    const std::string& action = entry->second.action;
    const auto actions = config.is_object() ? config.find("actions") : config.end();
    if (!config.is_object() || actions == config.end() || !actions->is_array()) {
        Log("[Hotkey] the configuration has no action list");
        return std::nullopt;
    }
    for (const json& element : *actions) {
        if (!element.is_object() || TextMember(element, "name") != action) {
            continue;
        }
        std::string script = TextMember(element, "script");
        if (script.empty()) {
            LogFormat("[Hotkey] action '{}' has an empty script", action);
            return std::nullopt;
        }
        return script;
    }
    LogFormat("[Hotkey] no action is named '{}'", action);
    return std::nullopt;
}

}  // namespace quorv
