#include "settings/framework/settings_commands.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(SettingsCommands, EveryActionReadsAsItsCommandUnderItsName) {
    struct Case {
        json message;
        SettingsCommand command;
    };
    const json languages = json::array({{{"metadata", {{"key", "x"}}}}});
    const Case cases[] = {
        {{{"action", "draft_changed"}}, DraftChanged{{}, true}},
        {{{"action", "window_minimize"}}, WindowMinimize{}},
        {{{"action", "window_maximize"}}, WindowMaximize{}},
        {{{"action", "window_close"}}, WindowClose{}},
        {{{"action", "language_changed"}, {"content", languages.dump()}}, LanguageChanged{languages}},
        {{{"action", "language_patch"}, {"index", 2}, {"path", "/menu/x"}, {"value", "y"}},
         LanguagePatch{2, "/menu/x", "y"}},
        {{{"action", "language_patch"}, {"index", -1}, {"path", "/p"}, {"value", 1}}, LanguagePatch{{}, "/p", 1}},
        {{{"action", "language_patch"}, {"index", "0"}, {"path", "/p"}, {"value", 1}}, LanguagePatch{{}, "/p", 1}},
        {{{"action", "hotkey_editing"}, {"enabled", true}}, HotkeyEditing{true}},
        {{{"action", "run_native"}, {"script", "a()"}, {"editor_serial", 4}}, RunScript{"a()", 4}},
        {{{"action", "save_action_native"}, {"index", -1}, {"value", {{"name", "n"}}}},
         SaveAction{-1, {{"name", "n"}}}},
        {{{"action", "delete_action_native"}, {"index", 3}}, DeleteAction{3}},
        {{{"action", "navigate_native"}, {"path", "/gesture"}}, NavigateTo{"/gesture", false, true}},
        {{{"action", "navigate_native"}, {"path", "/general"}, {"focus_update", true}},
         NavigateTo{"/general", true, true}},
        {{{"action", "save_native"}}, SaveNow{true}},
        {{{"action", "reload_native"}}, ReloadStored{}},
        {{{"action", "cancel_native"}}, CancelRuns{}},
        {{{"action", "invalid_native"}}, RefuseInvalidInput{}},
        {{{"action", "refresh_native"}}, NativeCommand{{{"action", "refresh_native"}}}},
        {{{"action", "reset_config"}, {"section", "gesture"}},
         NativeCommand{{{"action", "reset_config"}, {"section", "gesture"}}}},
        {json::object(), NativeCommand{json::object()}},
    };
    for (const Case& c : cases) {
        const SettingsCommand read = ReadCommand(c.message, true);
        EXPECT_EQ(read, c.command) << c.message;
        EXPECT_EQ(CommandName(read), c.message.value("action", std::string())) << c.message;
    }
}

TEST(SettingsCommands, AMessageThatDoesNotReadIsRefusedWithItsReason) {
    struct Case {
        json message;
        const char* error;
    };
    const Case cases[] = {
        {{{"action", "hotkey_editing"}}, "hotkey_editing: \"enabled\" is missing"},
        {{{"action", "hotkey_editing"}, {"enabled", 1}}, "hotkey_editing: \"enabled\" is not true or false"},
        {{{"action", "language_changed"}, {"content", "not json"}}, "language_changed: \"content\" is not a JSON text"},
        {{{"action", "language_changed"}, {"content", 5}}, "language_changed: \"content\" is not a text"},
        {{{"action", "language_patch"}, {"path", "/a"}, {"value", 1}}, "language_patch: \"index\" is missing"},
        {{{"action", "language_patch"}, {"index", 0}, {"value", 1}}, "language_patch: \"path\" is missing"},
        {{{"action", "language_patch"}, {"index", 0}, {"path", "/a"}}, "language_patch: \"value\" is missing"},
        {{{"action", "run_native"}, {"editor_serial", 1}}, "run_native: \"script\" is missing"},
        {{{"action", "run_native"}, {"script", "x"}, {"editor_serial", -1}},
         "run_native: \"editor_serial\" is not a whole number from 0"},
        {{{"action", "save_action_native"}, {"index", 1.5}, {"value", json::object()}},
         "save_action_native: \"index\" is not a whole number"},
        {{{"action", "save_action_native"}, {"index", 0}}, "save_action_native: \"value\" is missing"},
        {{{"action", "delete_action_native"}}, "delete_action_native: \"index\" is missing"},
        {{{"action", "navigate_native"}, {"path", nullptr}}, "navigate_native: \"path\" is not a text"},
    };
    for (const Case& c : cases) {
        const SettingsCommand read = ReadCommand(c.message, false);
        const auto* refused = std::get_if<RefusedMessage>(&read);
        ASSERT_NE(refused, nullptr) << c.message;
        EXPECT_EQ(refused->error, c.error);
        EXPECT_EQ(CommandName(read), c.message["action"].get<std::string>());
    }
}

}  // namespace
}  // namespace quorv::settings
