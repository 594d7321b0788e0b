#pragma once
// Names of the configuration keys that the program's code reads or writes by name in more than one
// place, grouped by section (the sections' names are in config_sections.h). A key that only one file
// names stays beside its reader. Keys of list entries (hotkeys, gesture rules, toolbar buttons,
// scheduled tasks) are not here.

#include <string>
#include <string_view>

#include "app/config/config_sections.h"

namespace quorv {

// "general"
inline constexpr char kAltMoveKey[] = "alt_move_enabled";
inline constexpr char kAltVolumeKey[] = "alt_volume_enabled";
inline constexpr char kAltVolumeStepKey[] = "alt_volume_step";
inline constexpr char kAltMuteClickKey[] = "alt_mute_click_enabled";
inline constexpr char kDesktopIconToggleKey[] = "desktop_icon_toggle_enabled";
inline constexpr char kTaskbarShowDesktopKey[] = "taskbar_show_desktop_enabled";
inline constexpr char kFirstRunKey[] = "first_run";
inline constexpr char kHideTrayIconKey[] = "hide_tray_icon";
inline constexpr char kKeepDisplayOnKey[] = "keep_display_on";
inline constexpr char kPreventSleepKey[] = "prevent_sleep";
inline constexpr char kLanguageKey[] = "language";
inline constexpr char kPausedKey[] = "paused";
inline constexpr char kStartupAdminKey[] = "startup_admin";
// Also a feature section's own theme choice, where the section has one.
inline constexpr char kThemeKey[] = "theme";

// "global"
inline constexpr char kExcludeKey[] = "exclude";
inline constexpr char kFullscreenAllowKey[] = "fullscreen_allow";
inline constexpr char kIgnoreFullscreenKey[] = "ignore_fullscreen";

// "gesture"
inline constexpr char kGestureSensitivityKey[] = "sensitive";
inline constexpr char kGestureStartDistanceKey[] = "start_distance";
inline constexpr char kGestureStationaryTimeoutKey[] = "stationary_timeout";
inline constexpr char kGestureColorKey[] = "color";
inline constexpr char kGestureMatchColorKey[] = "match_color";
inline constexpr char kGestureWidthKey[] = "width";
inline constexpr char kGestureShowTrailKey[] = "show_trail";
inline constexpr char kGestureShowResultKey[] = "show_result";
inline constexpr char kGestureResultPositionKey[] = "result_position";
inline constexpr char kGestureAddModeKey[] = "add_mode";

// "find_mouse"
inline constexpr char kFindMouseCtrlKey[] = "ctrl_enabled";
inline constexpr char kFindMouseShakeKey[] = "shake_enabled";
inline constexpr char kFindMouseShakeThresholdKey[] = "shake_threshold";
inline constexpr char kFindMouseColorKey[] = "color";
inline constexpr char kFindMouseSizeKey[] = "size";
inline constexpr char kFindMouseDurationKey[] = "duration";
inline constexpr char kFindMouseHoldDurationKey[] = "hold_duration";

// "key_echo"
inline constexpr char kKeyEchoShowKeyboardKey[] = "show_keyboard";
inline constexpr char kKeyEchoOnlyShortcutsKey[] = "only_shortcuts";
inline constexpr char kKeyEchoShowInputMethodKey[] = "show_input_method";
inline constexpr char kKeyEchoShowMouseClickKey[] = "show_mouse_click";
inline constexpr char kKeyEchoShowMouseMoveKey[] = "show_mouse_move";
inline constexpr char kKeyEchoDisplayDurationKey[] = "display_duration";
inline constexpr char kKeyEchoFontSizeKey[] = "font_size";
inline constexpr char kKeyEchoFontColorKey[] = "font_color";
inline constexpr char kKeyEchoBackgroundColorKey[] = "bg_color";
inline constexpr char kKeyEchoLeftClickColorKey[] = "left_click_color";
inline constexpr char kKeyEchoRightClickColorKey[] = "right_click_color";
inline constexpr char kKeyEchoMiddleClickColorKey[] = "middle_click_color";
inline constexpr char kKeyEchoPositionAnchorKey[] = "position_anchor";
inline constexpr char kKeyEchoPositionXKey[] = "position_x_percent";
inline constexpr char kKeyEchoPositionYKey[] = "position_y_percent";

// "selection_toolbar"
inline constexpr char kSelectionAutoCopyKey[] = "auto_copy_to_tempstr";
inline constexpr char kSelectionDoubleCtrlCKey[] = "double_ctrl_c_enabled";
inline constexpr char kSelectionButtonsKey[] = "buttons";

// "schedule"
inline constexpr char kScheduleTasksKey[] = "tasks";

// "telemetry"
inline constexpr char kTelemetryEndpointKey[] = "endpoint";

// "ocr"
inline constexpr char kOcrEngineKey[] = "engine";
inline constexpr char kOcrEndpointKey[] = "endpoint";

// The device sharing section
inline constexpr char kDeviceNameKey[] = "device_name";
inline constexpr char kClipboardSyncKey[] = "clipboard_sync";

// The JSON pointer "/section/key", as the settings window addresses a value of its draft.
inline std::string ConfigPointer(std::string_view section, std::string_view key) {
    std::string pointer;
    pointer.reserve(section.size() + key.size() + 2);
    pointer += '/';
    pointer += section;
    pointer += '/';
    pointer += key;
    return pointer;
}

}  // namespace quorv
