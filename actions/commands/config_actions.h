#pragma once
// Reading and changing the configuration from scripts ("get_config", "toggle_config",
// "set_config"). A change is stored, saved, pushed to the services and then to the windows, in
// that order, exactly as a change made in the settings window. UI thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "actions/commands/internal_status.h"
#include "actions/native/native_services.h"

namespace quorv {

class ConfigManager;
class SettingsApplier;

// What the configuration actions reach of the program; DefaultConfigActionHost() binds the
// program's configuration store, the services and the main window.
struct ConfigActionHost {
    // The value at a dotted path (the whole configuration for the empty path); nothing when the
    // path holds no value.
    std::function<std::optional<nlohmann::json>(std::string_view path)> get;
    // Stores a value at a path whose parent exists; false when refused.
    std::function<bool(std::string_view path, const nlohmann::json& value)> set;
    // Merges an object into the whole configuration.
    std::function<void(const nlohmann::json& patch)> merge;
    // Writes the configuration file; false when it was not written.
    std::function<bool()> save;
    // The whole configuration as it is now, and putting such a copy back.
    std::function<nlohmann::json()> snapshot;
    std::function<void(const nlohmann::json& whole)> restore;
    // Pushes the sections of a patch to the running services.
    std::function<void(const nlohmann::json& patch)> applyToServices;
    // Every live window re-reads its settings (nothing while the main window does not exist).
    std::function<void()> applySettings;
};

// `config`: the store the actions read and write; the settings are pushed to the windows through
// `settingsPush`. Both outlive the host.
ConfigActionHost DefaultConfigActionHost(ConfigManager& config, SettingsApplier& settingsPush);

// GetConfig's answer for a path that holds no value.
inline constexpr const char* kConfigNoValueText = "null";

// Status 0 and the compact JSON text of the value at the path (kConfigNoValueText without one).
NativeHandlerResult GetConfigText(const std::wstring& path, const ConfigActionHost& host);

// Stores the value (compact JSON text) at the path, saves, then applies the change to the services
// and the windows; 0 on success. E_INVALIDARG when the text is not JSON or the value cannot be
// stored (nothing changes); E_FAIL when the file could not be written, in which case the change
// is taken back so that the running program keeps matching the file.
NativeHandlerResult SetConfigText(const std::wstring& path, const std::wstring& valueJson,
                                  const ConfigActionHost& host);

// The dispatcher's side of the three methods: the value of "get_config" (the parsed answer), the
// new boolean of "toggle_config". Failures raise the texts the scripts see.
nlohmann::json GetConfigValue(const std::wstring& path, const ConfigActionHost& host);
nlohmann::json ToggleConfigValue(const std::wstring& path, const ConfigActionHost& host);

// Fills the configuration methods of the native services with handlers bound to `host`.
void FillConfigCommands(NativeServices& services, ConfigActionHost host);

}  // namespace quorv
