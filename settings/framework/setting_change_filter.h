#pragma once
// Which system setting-change broadcasts concern the settings window. Such broadcasts come in bursts (theme,
// night light, display scale, group policy, installers writing the environment) and name the changed area in
// their text; the settings window is built anew only for the theme's and the high-contrast switch (the text
// scale is the toolkit window's own concern).

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quorv::settings {

// The longest area name read from a broadcast.
inline constexpr std::size_t kSettingAreaReadLimit = 64;

// Whether a broadcast naming `area` (empty when it named none) calls for a rebuild of the settings window.
bool SettingChangeNeedsRebuild(std::wstring_view area);
// The same for a broadcast's action (its wParam) and area: the high-contrast theme turned on or off
// (SPI_SETHIGHCONTRAST) rebuilds too.
inline constexpr std::uint32_t kHighContrastSettingAction = 0x0043;
bool SettingChangeNeedsRebuild(std::uint32_t action, std::wstring_view area);

// The area text of a broadcast's parameter (null for none), read up to kSettingAreaReadLimit characters.
std::wstring_view SettingAreaOf(const wchar_t* text);

}  // namespace quorv::settings
