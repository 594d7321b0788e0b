// The settings window's native commands: resets, export and import of the configuration, the data
// requests to other services, the version check and opening web pages.

#include <windows.h>
// after windows.h
#include <shellapi.h>

#include <stdexcept>
#include <type_traits>
#include <utility>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/i18n/language_manager.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "app/util/utils_shell_win.h"
#include "settings/framework/config_file_dialogs_win.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_window_controller_win.h"

namespace quorv {
namespace {

// Says in the log that a service the settings asked is not available.
void LogUnavailable(const char* service, const settings::ProgramRequest& request) {
    LogFormat("[Settings] {} cannot answer {}", service, settings::RequestName(request));
}

}  // namespace

void SettingsWindowController::HandleCommand(const settings::ProgramRequest& request) {
    using namespace settings;
    HostFields& f = host_.fields();
    const SettingsDeviceRequests& devices = environment_.devices;
    const SettingsInputStatsRequests& stats = environment_.inputStats;
    auto ask = [&request](const auto& service, const char* name, auto&&... arguments) {
        if (service)
            service(std::forward<decltype(arguments)>(arguments)...);
        else
            LogUnavailable(name, request);
    };
    std::visit(
        [&](const auto& r) {
            using R = std::decay_t<decltype(r)>;
            if constexpr (std::is_same_v<R, RefreshPages>) {
                // The host builds the pages again after every request.
            } else if constexpr (std::is_same_v<R, ResetSection>) {
                ResetConfig(r.section);
            } else if constexpr (std::is_same_v<R, OpenConfigFolder>) {
                if (!Utils::OpenWithShell(config_.DataFolder().wstring()))
                    Log("[Settings] The data folder could not be opened");
            } else if constexpr (std::is_same_v<R, settings::ExportConfig>) {
                ExportConfig();
            } else if constexpr (std::is_same_v<R, settings::ImportConfig>) {
                ImportConfig();
            } else if constexpr (std::is_same_v<R, RequestScheduleRuntime>) {
                ask(environment_.program.queryScheduleRuntime, "The scheduled tasks", ReplyToThisWindow());
            } else if constexpr (std::is_same_v<R, RequestInputStats>) {
                ask(stats.requestSnapshot, "The input statistics", ReplyToThisWindow());
            } else if constexpr (std::is_same_v<R, SubscribeInputStats>) {
                f.showingInputStats = r.enabled;
                if (f.showingInputStats)
                    ask(stats.requestSnapshot, "The input statistics", ReplyToThisWindow());
            } else if constexpr (std::is_same_v<R, ResetInputStatsToday>) {
                ask(stats.resetToday, "The input statistics", ReplyToThisWindow());
            } else if constexpr (std::is_same_v<R, GetVersion>) {
                PostSettingsMessage(LocalVersionReply());
            } else if constexpr (std::is_same_v<R, settings::FetchVersion>) {
                FetchVersion(r.url);
            } else if constexpr (std::is_same_v<R, settings::OpenUrl>) {
                OpenUrl(r.url);
            } else if constexpr (std::is_same_v<R, RequestDeviceSnapshot>) {
                ask(devices.requestSnapshot, "Device sharing", ReplyToThisWindow());
            } else if constexpr (std::is_same_v<R, PairDevice>) {
                ask(devices.connectToPeer, "Device sharing", r.deviceId);
            } else if constexpr (std::is_same_v<R, AnswerPairing>) {
                ask(devices.respondToPairing, "Device sharing", r.deviceId, r.code, r.accept);
            } else if constexpr (std::is_same_v<R, UnpairDevice>) {
                ask(devices.unpair, "Device sharing", r.deviceId);
            } else if constexpr (std::is_same_v<R, SetDeviceLayout>) {
                ask(devices.setLayout, "Device sharing", r.layout);
            } else {
                static_assert(sizeof(R) == 0, "every request is handled");
            }
        },
        request);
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
