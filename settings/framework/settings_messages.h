#pragma once
// The messages between the settings pages and the program. Pages post {"action": ...} objects through
// the Page's post function, which hands the host typed commands named by these texts
// (settings_commands.h); the program answers with {"type": ...} objects, which the host hands the pages as
// typed updates named by these texts (settings_updates.h). Every field name and value is an
// exact text of the protocol.

#include <string_view>

namespace quorv::settings {

// Page to host.
inline constexpr std::string_view kWindowMinimize = "window_minimize";
inline constexpr std::string_view kWindowMaximize = "window_maximize";
inline constexpr std::string_view kWindowClose = "window_close";
inline constexpr std::string_view kLanguageChanged = "language_changed";
inline constexpr std::string_view kLanguagePatch = "language_patch";
inline constexpr std::string_view kHotkeyEditing = "hotkey_editing";
inline constexpr std::string_view kDraftChanged = "draft_changed";
inline constexpr std::string_view kRunNative = "run_native";
inline constexpr std::string_view kSaveActionNative = "save_action_native";
inline constexpr std::string_view kDeleteActionNative = "delete_action_native";
inline constexpr std::string_view kNavigateNative = "navigate_native";
inline constexpr std::string_view kSaveNative = "save_native";
inline constexpr std::string_view kReloadNative = "reload_native";
inline constexpr std::string_view kCancelNative = "cancel_native";
inline constexpr std::string_view kInvalidNative = "invalid_native";
inline constexpr std::string_view kRefreshNative = "refresh_native";
inline constexpr std::string_view kResetConfig = "reset_config";
inline constexpr std::string_view kGetInputStats = "get_input_stats";
inline constexpr std::string_view kInputStatsSubscribe = "input_stats_subscribe";
inline constexpr std::string_view kGetRerevireDozez = "get_rerevire_dozez";
inline constexpr std::string_view kGetScheduleRuntime = "get_schedule_runtime";

// Host to pages.
inline constexpr std::string_view kSyncConfig = "sync_config";
inline constexpr std::string_view kNavigate = "navigate";
inline constexpr std::string_view kRemoteVersionInfo = "remote_version_info";
inline constexpr std::string_view kSaveLanguageResult = "save_language_result";
inline constexpr std::string_view kNotice = "notice";
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kActionRun = "action_run";
inline constexpr std::string_view kWindowState = "window_state";

// The text key of a hotkey's status line for the "state" of its "hotkey_registration" element; null for
// a hotkey that works.
const char* HotkeyStatusKey(std::string_view state);

}  // namespace quorv::settings
