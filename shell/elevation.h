#pragma once
// The start with administrator rights: the configuration's switch, read before the configuration
// store exists, and the relaunch decision. A relaunched copy carries a marker argument and never
// relaunches again, so a copy that still is not elevated cannot start an endless chain of copies.

#include <filesystem>
#include <string>
#include <string_view>

namespace quorv {

// The configuration file in the data folder.
inline constexpr const wchar_t* kConfigFileName = L"config.json";
// Added to the command line of the elevated copy.
inline constexpr std::wstring_view kElevatedRelaunchMarker = L"--quorv-elevated-relaunch";

// Whether "general"/"startup_admin" of the configuration file is true. False when the file cannot
// be opened, is not JSON, lacks the section or key, or holds a value of another type.
bool ReadElevationSetting(const std::filesystem::path& dataFolder);

// Whether commandLine (without the program name) holds the relaunch marker as an argument of its own.
bool HasElevatedRelaunchMarker(std::wstring_view commandLine);

// The parameters of the elevated copy: the command line followed by the marker.
std::wstring MakeElevatedRelaunchParameters(std::wstring_view commandLine);

// Relaunch only when not elevated, asked to, and not already a relaunched copy.
bool ShouldRelaunchElevated(bool elevated, bool settingAsks, bool isRelaunchedCopy);

}  // namespace quorv
