#pragma once
// Names of the configuration file's top-level sections that the program's code reads or writes by name.

namespace quorv {

inline constexpr char kGeneralSection[] = "general";
inline constexpr char kHotkeySection[] = "hotkey_list";
inline constexpr char kScheduleSection[] = "schedule";
inline constexpr char kTelemetrySection[] = "telemetry";
inline constexpr char kDeviceSharingSection[] = "rerevire_dozez";
inline constexpr char kGlobalSection[] = "global";
inline constexpr char kGestureSection[] = "gesture";
inline constexpr char kFindMouseSection[] = "find_mouse";
inline constexpr char kKeyEchoSection[] = "key_echo";
inline constexpr char kSelectionToolbarSection[] = "selection_toolbar";
inline constexpr char kScreenEdgeSection[] = "screen_edge";
inline constexpr char kInputStatsSection[] = "input_stats";
inline constexpr char kOcrSection[] = "ocr";

// The switch key of a section that can be turned on and off (the other keys are in config_keys.h).
inline constexpr const char* kEnabledKey = "enabled";

}  // namespace quorv
