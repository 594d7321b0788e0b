#pragma once
// What the settings window takes from the rest of the program besides the application core: the
// content builder (the shell with the pages), the file dialogs, the web download, the device-sharing and
// statistics requests, and what it asks of the program's other windows and action runner. Start-up fills
// the pages and the requests; tests replace the rest.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/runtime/workers.h"
#include "settings/framework/http_get.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_shell.h"
#include "settings/framework/version_check.h"

namespace quorv {
class LuaRunner;
}

namespace quorv::settings {

// The device-sharing service's requests; an empty one is not available (logged, nothing done).
struct SettingsDeviceRequests {
    using SnapshotCallback = std::function<void(const nlohmann::json& snapshot)>;
    std::function<void(SnapshotCallback)> requestSnapshot;
    std::function<void(const std::string& deviceId)> connectToPeer;
    // The user's answer to the pairing code shown for the device (the code as shown).
    std::function<void(const std::string& deviceId, const std::string& code, bool accept)> respondToPairing;
    std::function<void(const std::string& deviceId)> unpair;
    std::function<void(const nlohmann::json& layout)> setLayout;
};

// The input statistics service's requests; an empty one is not available (logged, nothing done).
struct SettingsInputStatsRequests {
    using SnapshotCallback = std::function<void(nlohmann::json snapshot)>;
    std::function<void(SnapshotCallback)> requestSnapshot;
    std::function<void(SnapshotCallback)> resetToday;
};

// What the settings window asks of the program's other windows and of its action runner; an empty request
// is not available (logged, nothing done).
struct SettingsProgramRequests {
    // Pushes the configuration to every window; the settings window is told (SettingsHost::SettingsApplied).
    std::function<void()> applySettings;
    // The scheduled tasks' runtime status, answered through the callback (from any thread).
    std::function<void(std::function<void(nlohmann::json)> reply)> queryScheduleRuntime;
    // The runner of the action editor's runs (it outlives the window); null: a run fails.
    LuaRunner* luaRunner = nullptr;
};

enum class ConfigFileDialog { Export, Import };

// Asks for the file to export to or import from, with the settings window as owner; nothing when the
// user cancels.
using ConfigFileChooser = std::function<std::optional<std::filesystem::path>(void* owner, ConfigFileDialog kind)>;

// What a build hands the window: the root widget made for a Page, with the error to show (empty: none).
using ShellBuilder = std::function<std::shared_ptr<lumo::Widget>(const Page& page, const std::string& pendingError)>;

// The shell without page builders: every page gets the generic editor.
std::shared_ptr<lumo::Widget> BuildGenericShell(const Page& page, const std::string& pendingError);

struct SettingsWindowEnvironment {
    ShellBuilder buildShell = &BuildGenericShell;
    // The program's embedded files (the toolbar icons, keyboard layout, wallpaper, languages and default
    // configuration the pages show). Empty: a build of the content fails (logged).
    ResourceReader readResource;
    // Empty: the system's save and open dialogs.
    ConfigFileChooser chooseFile;
    HttpGetFunction httpGet = &HttpGet;
    // Where the version check downloads (the I/O pool). Empty: the check fails at once.
    PostJob postToIoPool;
    SettingsDeviceRequests devices;
    SettingsInputStatsRequests inputStats;
    SettingsProgramRequests program;
};

}  // namespace quorv::settings
