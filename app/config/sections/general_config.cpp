#include "app/config/sections/general_config.h"

namespace quorv {

SectionSchema GeneralConfig::Schema() {
    return {kSection,
            {kAltMove, kAltVolume, kDesktopIconToggle, kFirstRun, kHideTrayIcon, kKeepDisplayOn, kLanguage, kPaused,
             kPreventSleep, kStartupAdmin, kTaskbarShowDesktop, kTheme, SchemaKey(kAltVolumeStep, false),
             SchemaKey(kAltMuteClick, false)}};
}

}  // namespace quorv
