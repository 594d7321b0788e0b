// The settings window's native commands: resets, export and import of the configuration, the data
// requests to other services, the version check and opening web pages.

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <stdexcept>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/i18n/language_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_shell_win.h"
#include "settings/framework/config_file_dialogs_win.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_window_controller_win.h"
#include "settings/framework/settings_messages.h"

namespace quorv {
namespace {

bool FlagMember(const nlohmann::json& message, const char* key) {
    const auto it = message.find(key);
    return it != message.end() && it->is_boolean() && it->get<bool>();
}

}  // namespace

void SettingsWindowController::HandleCommand(const nlohmann::json& message) {
    const std::string action = settings::TextMember(message, "action");
    settings::HostFields& f = host_.fields();
    if (action == settings::kResetConfig) {
        ResetConfig(message.at("section").get<std::string>());
    } else if (action == "open_config_folder") {
        if (!Utils::OpenWithShell(config_.DataFolder().wstring()))
            Log("[Settings] The data folder could not be opened");
    } else if (action == "export_config") {
        ExportConfig();
    } else if (action == "import_config") {
        ImportConfig();
    } else if (action == settings::kGetScheduleRuntime) {
        if (environment_.program.queryScheduleRuntime)
            environment_.program.queryScheduleRuntime(ReplyToThisWindow());
        else
            LogFormat("[Settings] The scheduled tasks cannot answer {}", action);
    } else if (action == settings::kGetInputStats) {
        RequestInputStats(action, environment_.inputStats.requestSnapshot);
    } else if (action == settings::kInputStatsSubscribe) {
        f.showingInputStats = FlagMember(message, "enabled");
        if (f.showingInputStats)
            RequestInputStats(action, environment_.inputStats.requestSnapshot);
    } else if (action == "reset_input_stats") {
        RequestInputStats(action, environment_.inputStats.resetToday);
    } else if (action == "get_version") {
        PostSettingsMessage(settings::LocalVersionReply());
    } else if (action == "fetch_version") {
        FetchVersion(settings::TextMember(message, "url"));
    } else if (action == "open_url") {
        OpenUrl(settings::TextMember(message, "url"));
    } else if (action.starts_with("get_rerevire_dozez") || action.starts_with("rerevire_dozez_")) {
        DeviceCommand(action, message);
    }
}

void SettingsWindowController::RequestInputStats(
    const std::string& action,
    const std::function<void(settings::SettingsInputStatsRequests::SnapshotCallback)>& request) {
    if (request)
        request(ReplyToThisWindow());
    else
        LogFormat("[Settings] The input statistics cannot answer {}", action);
}

void SettingsWindowController::DeviceCommand(const std::string& action, const nlohmann::json& message) {
    const settings::SettingsDeviceRequests& devices = environment_.devices;
    auto unavailable = [&action] { LogFormat("[Settings] Device sharing cannot answer {}", action); };
    if (action == settings::kGetRerevireDozez) {
        devices.requestSnapshot ? devices.requestSnapshot(ReplyToThisWindow()) : unavailable();
    } else if (action == "rerevire_dozez_pair") {
        devices.connectToPeer ? devices.connectToPeer(message.at("device_id").get<std::string>()) : unavailable();
    } else if (action == "rerevire_dozez_pair_response") {
        devices.respondToPairing
            ? devices.respondToPairing(message.at("device_id").get<std::string>(), settings::TextMember(message, "code"),
                                       FlagMember(message, "accept"))
            : unavailable();
    } else if (action == "rerevire_dozez_unpair") {
        devices.unpair ? devices.unpair(message.at("device_id").get<std::string>()) : unavailable();
    } else if (action == "rerevire_dozez_update_layout") {
        devices.setLayout ? devices.setLayout(message.at("layout")) : unavailable();
    }
}

void SettingsWindowController::ResetConfig(const std::string& section) {
    if (section == "language") {
        if (!SaveLanguageList(languages_.BuiltinList()))
            throw std::runtime_error("Cannot reset language");
    } else {
        const std::optional<nlohmann::json> patch = config_.GetDefaultPatch(section);
        if (!patch) {
            LogFormat("[Settings] No default settings for the section {}", section);
            throw std::runtime_error("Cannot load default settings");
        }
        if (!quorv::UpdateConfig(config_, *patch))
            throw std::runtime_error("Cannot reset settings");
    }
    settings::HostFields& f = host_.fields();
    f.configReplaced = true;
    ApplySettings();
    f.pendingNotice = settings::NoticeShown{Translate("settings.common.applied"), false, std::nullopt};
}

std::optional<std::filesystem::path> SettingsWindowController::ChooseFile(settings::ConfigFileDialog kind) {
    if (environment_.chooseFile)
        return environment_.chooseFile(SettingsWindow(), kind);
    return ChooseConfigFile(SettingsWindow(), kind, config_.DataFolder());
}

void SettingsWindowController::ExportConfig() {
    const std::optional<std::filesystem::path> path = ChooseFile(settings::ConfigFileDialog::Export);
    if (!path)
        return;
    settings::HostFields& f = host_.fields();
    if (config_.ExportTo(*path)) {
        f.pendingNotice = settings::NoticeShown{Translate("native.saved"), false, std::nullopt};
        return;
    }
    LogFormat("[Settings] Export to {} failed", WideToUtf8(path->wstring()));
    f.pendingNotice = settings::NoticeShown{Translate("native.failed"), true, std::nullopt};
}

void SettingsWindowController::ImportConfig() {
    const std::optional<std::filesystem::path> path = ChooseFile(settings::ConfigFileDialog::Import);
    if (!path)
        return;
    settings::HostFields& f = host_.fields();
    if (!config_.ImportFrom(*path)) {
        LogFormat("[Settings] Import from {} failed", WideToUtf8(path->wstring()));
        f.pendingNotice = settings::NoticeShown{Translate("native.failed"), true, std::nullopt};
        return;
    }
    config_.Save();
    f.configReplaced = true;
    ApplyCurrentConfig(config_);
    ApplySettings();
    f.pendingNotice = settings::NoticeShown{Translate("settings.common.applied"), false, std::nullopt};
}

void SettingsWindowController::FetchVersion(const std::string& url) {
    const settings::HttpGetFunction get = environment_.httpGet;
    if (url.empty()) {
        // No address to ask: the answer is known at once.
        PostSettingsMessage(settings::FetchVersionReply(url, get));
        return;
    }
    const PostJob& post = environment_.postToIoPool;
    const bool posted =
        post && post([url, get, reply = ReplyToThisWindow()] { reply(settings::FetchVersionReply(url, get)); });
    if (!posted)
        PostSettingsMessage(settings::VersionReply(std::nullopt));
}

void SettingsWindowController::OpenUrl(const std::string& url) {
    if (!settings::IsHttpUrl(url)) {
        Log("[Settings] Refused to open an address that is not http or https");
        return;
    }
    const auto result = reinterpret_cast<INT_PTR>(
        ShellExecuteW(nullptr, L"open", Utf8ToWide(url).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
    if (result <= 32)
        LogFormat("[Settings] The web page could not be opened ({})", static_cast<long long>(result));
}

}  // namespace quorv
