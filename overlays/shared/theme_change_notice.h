#pragma once
// Which system broadcast tells the overlays that the app theme (light or dark) may have changed: the
// setting-change broadcast naming the "ImmersiveColorSet" area. Overlays that follow the theme learn of it
// from this notice instead of reading the theme on a timer.

#include <cstdint>

namespace quorv {

// The system's setting-change message (WM_SETTINGCHANGE).
inline constexpr unsigned kSettingChangeMessage = 0x001A;

// Whether `message` with the parameter text `area` (null for none; read up to 64 characters) is the
// theme's setting-change broadcast.
bool IsThemeChangeNotice(unsigned message, const wchar_t* area);

}  // namespace quorv
