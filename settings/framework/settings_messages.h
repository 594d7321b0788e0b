#pragma once
// The program's messages to the settings pages: {"type": ...} objects (snapshots, version checks, navigation,
// ...), which the host hands the pages as typed updates named by these texts (settings_updates.h). The pages
// post typed commands to the host (settings_commands.h). Every field name and value is an exact text of the
// protocol.

#include <string_view>

namespace quorv::settings {

// Host to pages.
inline constexpr std::string_view kNavigate = "navigate";
inline constexpr std::string_view kRemoteVersionInfo = "remote_version_info";
inline constexpr std::string_view kSaveLanguageResult = "save_language_result";
inline constexpr std::string_view kNotice = "notice";
inline constexpr std::string_view kClock = "clock";
inline constexpr std::string_view kActionRun = "action_run";
inline constexpr std::string_view kWindowState = "window_state";
// The host's own update after a push of the settings (no message of the program).
inline constexpr std::string_view kHotkeyStatuses = "hotkey_statuses";

// The text key of a hotkey's status line for its registration state; null for a hotkey that works.
const char* HotkeyStatusKey(std::string_view state);

}  // namespace quorv::settings
