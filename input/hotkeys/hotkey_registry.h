#pragma once
// The global hotkeys' bookkeeping: which configured entries are registered under which id, and one
// status object per entry of "hotkey_list" for the settings window. The decisions live here; the
// system calls come in through HotkeySystem, so the rules can be checked without a desktop.

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace quorv {

inline constexpr int kFirstHotkeyId = 1000;

// Status words of an entry ("state"); the three failures are what the settings window shows.
inline constexpr const char* kHotkeyRegistered = "registered";
inline constexpr const char* kHotkeyDisabled = "disabled";
inline constexpr const char* kHotkeyNoKeys = "no_keys";
inline constexpr const char* kHotkeyParseFailed = "parse_failed";
inline constexpr const char* kHotkeyRegisterFailed = "register_failed";
inline constexpr const char* kHotkeyMissingAction = "missing_action";

struct HotkeyEntry {
    std::string keys;
    bool enabled = true;
    std::string action;
    int id = 0;
};

struct HotkeyRegistry {
    void* hwnd = nullptr;                  // the hotkey window
    std::map<int, HotkeyEntry> registered;  // only entries that registered successfully
    nlohmann::json status = nlohmann::json::array();
    int nextId = kFirstHotkeyId;
};

// The system's hotkey calls, bound to one window.
class HotkeySystem {
public:
    virtual ~HotkeySystem() = default;
    // True when the hotkey is registered; else error holds the system's error code (0 when it gave none).
    virtual bool Register(void* window, int id, std::uint32_t modifiers, std::uint32_t vk, std::uint32_t& error) = 0;
    virtual void Unregister(void* window, int id) = 0;
};

// Unregisters everything, then registers every usable entry of config["hotkey_list"] in list order
// and rebuilds the status array (exactly one object per list element).
void ReloadHotkeyRegistry(HotkeyRegistry& registry, const nlohmann::json& config, HotkeySystem& system);

// What a press of the hotkey with this id runs: the script of the first element of config["actions"]
// named like the entry's action. Nothing (after a log line) for an unknown id, an entry without an
// action, a configuration without actions, an unknown action name or an empty script.
std::optional<std::string> ResolveHotkeyScript(const HotkeyRegistry& registry, int id, const nlohmann::json& config);

}  // namespace quorv
