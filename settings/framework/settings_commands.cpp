#include "settings/framework/settings_commands.h"

#include <type_traits>

namespace quorv::settings {
namespace {

template <typename T>
constexpr const char* NameOf() {
    if constexpr (std::is_same_v<T, DraftChanged>)
        return "draft_changed";
    else if constexpr (std::is_same_v<T, WindowMinimize>)
        return "window_minimize";
    else if constexpr (std::is_same_v<T, WindowMaximize>)
        return "window_maximize";
    else if constexpr (std::is_same_v<T, WindowClose>)
        return "window_close";
    else if constexpr (std::is_same_v<T, LanguageChanged>)
        return "language_changed";
    else if constexpr (std::is_same_v<T, LanguagePatch>)
        return "language_patch";
    else if constexpr (std::is_same_v<T, HotkeyEditing>)
        return "hotkey_editing";
    else if constexpr (std::is_same_v<T, RunScript>)
        return "run_native";
    else if constexpr (std::is_same_v<T, SaveAction>)
        return "save_action_native";
    else if constexpr (std::is_same_v<T, DeleteAction>)
        return "delete_action_native";
    else if constexpr (std::is_same_v<T, NavigateTo>)
        return "navigate_native";
    else if constexpr (std::is_same_v<T, SaveNow>)
        return "save_native";
    else if constexpr (std::is_same_v<T, ReloadStored>)
        return "reload_native";
    else if constexpr (std::is_same_v<T, CancelRuns>)
        return "cancel_native";
    else if constexpr (std::is_same_v<T, RefuseInvalidInput>)
        return "invalid_native";
    else if constexpr (std::is_same_v<T, RefreshPages>)
        return "refresh_native";
    else if constexpr (std::is_same_v<T, ResetSection>)
        return "reset_config";
    else if constexpr (std::is_same_v<T, ResetInputStatsToday>)
        return "reset_input_stats";
    else if constexpr (std::is_same_v<T, OpenConfigFolder>)
        return "open_config_folder";
    else if constexpr (std::is_same_v<T, ExportConfig>)
        return "export_config";
    else if constexpr (std::is_same_v<T, ImportConfig>)
        return "import_config";
    else if constexpr (std::is_same_v<T, RequestInputStats>)
        return "get_input_stats";
    else if constexpr (std::is_same_v<T, SubscribeInputStats>)
        return "input_stats_subscribe";
    else if constexpr (std::is_same_v<T, RequestDeviceSnapshot>)
        return "get_rerevire_dozez";
    else if constexpr (std::is_same_v<T, RequestScheduleRuntime>)
        return "get_schedule_runtime";
    else if constexpr (std::is_same_v<T, PairDevice>)
        return "rerevire_dozez_pair";
    else if constexpr (std::is_same_v<T, AnswerPairing>)
        return "rerevire_dozez_pair_response";
    else if constexpr (std::is_same_v<T, UnpairDevice>)
        return "rerevire_dozez_unpair";
    else if constexpr (std::is_same_v<T, SetDeviceLayout>)
        return "rerevire_dozez_update_layout";
    else if constexpr (std::is_same_v<T, GetVersion>)
        return "get_version";
    else if constexpr (std::is_same_v<T, FetchVersion>)
        return "fetch_version";
    else if constexpr (std::is_same_v<T, OpenUrl>)
        return "open_url";
    else
        static_assert(sizeof(T) == 0, "a command with a name");
}

}  // namespace

std::string RequestName(const ProgramRequest& request) {
    return std::visit([](const auto& r) -> std::string { return NameOf<std::decay_t<decltype(r)>>(); }, request);
}

std::string CommandName(const SettingsCommand& command) {
    return std::visit(
        [](const auto& c) -> std::string {
            using T = std::decay_t<decltype(c)>;
            if constexpr (std::is_same_v<T, NativeCommand>)
                return RequestName(c.request);
            else
                return NameOf<T>();
        },
        command);
}

bool ActsOnTheDraft(const SettingsCommand& command) {
    return !std::holds_alternative<DraftChanged>(command) && !std::holds_alternative<WindowMinimize>(command) &&
           !std::holds_alternative<WindowMaximize>(command) && !std::holds_alternative<LanguageChanged>(command) &&
           !std::holds_alternative<LanguagePatch>(command) && !std::holds_alternative<HotkeyEditing>(command) &&
           !std::holds_alternative<RunScript>(command);
}

}  // namespace quorv::settings
