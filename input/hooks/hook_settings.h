#pragma once
// The settings the low-level hooks consult on every event, as typed values taken from the
// configuration when it changes, so an event never walks or converts JSON.

#include <cstdint>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "app/config/sections/general_config.h"
#include "app/config/sections/gesture_config.h"
#include "app/config/sections/switch_sections.h"
#include "input/hooks/move_throttle.h"

namespace quorv {

class ConfigManager;

struct HookSettings {
    // gesture
    bool gestureEnabled = GestureConfig::kEnabled.fallback;
    int gestureStartDistance = GestureConfig::kStartDistance.fallback;
    // selection_toolbar
    bool selectionToolbarEnabled = SelectionToolbarConfig::kEnabled.fallback;
    // general: the Alt shortcuts and the clicks on empty desktop and taskbar space
    bool altMoveEnabled = GeneralConfig::kAltMove.fallback;
    bool altVolumeEnabled = GeneralConfig::kAltVolume.fallback;
    int altVolumeStep = GeneralConfig::kAltVolumeStep.fallback;
    bool altMuteClickEnabled = GeneralConfig::kAltMuteClick.fallback;
    bool desktopIconToggleEnabled = GeneralConfig::kDesktopIconToggle.fallback;
    bool taskbarShowDesktopEnabled = GeneralConfig::kTaskbarShowDesktop.fallback;
    // Whether a feature of the hub follows plain pointer moves: the statistics' travel, the shake that
    // shows the spotlight, key echo's move echo. Otherwise the hook keeps them to itself.
    bool pointerMovesWanted = true;
    // Whether one of them shows the moves as they happen (the shake, the move echo); the statistics only
    // count them.
    bool pointerMovesFollowed = false;

    // The general switch or number of that key; `fallback` for a key not held here.
    bool GeneralBool(std::string_view key, bool fallback) const;
    int GeneralInt(std::string_view key, int fallback) const;
};

// The settings of a configuration document, with the defaults and ranges of the sections' schema
// (a missing value, or one of the wrong kind, reads as its default). Never throws.
HookSettings ReadHookSettings(const nlohmann::json& config);

// Whether a plain move goes to the hub and how soon: none while no feature follows moves; every frame
// while one shows them as they happen or the spotlight follows the pointer; else at the statistics' pace.
std::optional<MovePace> PlainMovePace(const HookSettings& settings, bool spotlightShown);

// The settings of the configuration's current snapshot, read again only after a new snapshot was
// published. Belongs to one thread.
class HookSettingsCache {
public:
    const HookSettings& Current(const ConfigManager& config);

private:
    bool read_ = false;
    std::uint64_t version_ = 0;
    HookSettings settings_;
};

}  // namespace quorv
