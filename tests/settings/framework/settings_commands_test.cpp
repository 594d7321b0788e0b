#include "settings/framework/settings_commands.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

// Every command and request, its name in the logs and whether the host takes the whole Draft before it.
TEST(SettingsCommands, EveryCommandHasItsNameAndSaysWhetherItActsOnTheDraft) {
    struct Case {
        SettingsCommand command;
        const char* name;
        bool actsOnTheDraft;
    };
    const json languages = json::array({{{"metadata", {{"key", "x"}}}}});
    const Case cases[] = {
        {DraftChanged{{{"/a", 1}}, true}, "draft_changed", false},
        {WindowMinimize{}, "window_minimize", false},
        {WindowMaximize{}, "window_maximize", false},
        {WindowClose{}, "window_close", true},
        {LanguageChanged{languages}, "language_changed", false},
        {LanguagePatch{2, "/menu/x", "y"}, "language_patch", false},
        {HotkeyEditing{true}, "hotkey_editing", false},
        {RunScript{"a()", 4}, "run_native", false},
        {SaveAction{-1, {{"name", "n"}}}, "save_action_native", true},
        {DeleteAction{3}, "delete_action_native", true},
        {NavigateTo{"/general", true}, "navigate_native", true},
        {SaveNow{}, "save_native", true},
        {ReloadStored{}, "reload_native", true},
        {CancelRuns{}, "cancel_native", true},
        {RefuseInvalidInput{}, "invalid_native", true},
        {NativeCommand{RefreshPages{}}, "refresh_native", true},
        {NativeCommand{ResetSection{"gesture"}}, "reset_config", true},
        {NativeCommand{ResetInputStatsToday{}}, "reset_input_stats", true},
        {NativeCommand{OpenConfigFolder{}}, "open_config_folder", true},
        {NativeCommand{ExportConfig{}}, "export_config", true},
        {NativeCommand{ImportConfig{}}, "import_config", true},
        {NativeCommand{RequestInputStats{}}, "get_input_stats", true},
        {NativeCommand{SubscribeInputStats{true}}, "input_stats_subscribe", true},
        {NativeCommand{RequestDeviceSnapshot{}}, "get_rerevire_dozez", true},
        {NativeCommand{RequestScheduleRuntime{}}, "get_schedule_runtime", true},
        {NativeCommand{PairDevice{"p"}}, "rerevire_dozez_pair", true},
        {NativeCommand{AnswerPairing{"p", "1", true}}, "rerevire_dozez_pair_response", true},
        {NativeCommand{UnpairDevice{"p"}}, "rerevire_dozez_unpair", true},
        {NativeCommand{SetDeviceLayout{json::object()}}, "rerevire_dozez_update_layout", true},
        {NativeCommand{GetVersion{}}, "get_version", true},
        {NativeCommand{FetchVersion{"https://example.invalid/v"}}, "fetch_version", true},
        {NativeCommand{OpenUrl{"https://example.invalid"}}, "open_url", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CommandName(c.command), c.name);
        EXPECT_EQ(ActsOnTheDraft(c.command), c.actsOnTheDraft) << c.name;
    }
    EXPECT_EQ(RequestName(ResetSection{"language"}), "reset_config");
}

}  // namespace
}  // namespace quorv::settings
