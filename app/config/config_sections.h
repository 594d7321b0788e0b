#pragma once
// Names of the configuration file's top-level sections that the program's code reads or writes by name.

namespace quorv {

inline constexpr char kGeneralSection[] = "general";
inline constexpr char kHotkeySection[] = "hotkey_list";
inline constexpr char kScheduleSection[] = "schedule";
inline constexpr char kTelemetrySection[] = "telemetry";
inline constexpr char kDeviceSharingSection[] = "rerevire_dozez";

// The switch key of a section that can be turned on and off.
inline constexpr const char* kEnabledKey = "enabled";

}  // namespace quorv
