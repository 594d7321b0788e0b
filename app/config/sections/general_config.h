#pragma once
// The "general" section: start-up, tray, power, language, theme, pause and the desktop conveniences
// of the mouse hook.

#include <limits>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct GeneralConfig {
    static constexpr std::string_view kSection = kGeneralSection;
    static constexpr BoolSetting kAltMove{kAltMoveKey, true};
    static constexpr BoolSetting kAltVolume{kAltVolumeKey, true};
    static constexpr BoolSetting kDesktopIconToggle{kDesktopIconToggleKey, false};
    static constexpr BoolSetting kFirstRun{kFirstRunKey, true};
    static constexpr BoolSetting kHideTrayIcon{kHideTrayIconKey, false};
    static constexpr BoolSetting kKeepDisplayOn{kKeepDisplayOnKey, false};
    static constexpr TextSetting kLanguage{kLanguageKey, "auto"};
    static constexpr BoolSetting kPaused{kPausedKey, false};
    static constexpr BoolSetting kPreventSleep{kPreventSleepKey, false};
    static constexpr BoolSetting kStartupAdmin{kStartupAdminKey, false};
    static constexpr BoolSetting kTaskbarShowDesktop{kTaskbarShowDesktopKey, false};
    static constexpr TextSetting kTheme{kThemeKey, "auto"};
    // Read by the Alt shortcuts but left out of the default file. The volume change per wheel notch, in
    // the units of the system volume step (any whole number is taken as it is).
    static constexpr IntSetting kAltVolumeStep{kAltVolumeStepKey, 2, std::numeric_limits<int>::min(),
                                               std::numeric_limits<int>::max()};
    static constexpr BoolSetting kAltMuteClick{kAltMuteClickKey, true};

    static SectionSchema Schema();
};

}  // namespace quorv
