#include "input/hooks/hook_settings.h"

#include "app/config/config_manager.h"
#include "app/config/sections/find_mouse_config.h"
#include "app/config/sections/general_config.h"
#include "app/config/sections/gesture_config.h"
#include "app/config/sections/key_echo_config.h"
#include "app/config/sections/switch_sections.h"

namespace quorv {

bool HookSettings::GeneralBool(std::string_view key, bool fallback) const {
    if (key == kAltMoveKey) {
        return altMoveEnabled;
    }
    if (key == kAltVolumeKey) {
        return altVolumeEnabled;
    }
    if (key == kAltMuteClickKey) {
        return altMuteClickEnabled;
    }
    if (key == kDesktopIconToggleKey) {
        return desktopIconToggleEnabled;
    }
    if (key == kTaskbarShowDesktopKey) {
        return taskbarShowDesktopEnabled;
    }
    return fallback;
}

int HookSettings::GeneralInt(std::string_view key, int fallback) const {
    return key == kAltVolumeStepKey ? altVolumeStep : fallback;
}

HookSettings ReadHookSettings(const nlohmann::json& config) {
    HookSettings settings;
    const SectionReader gesture(config, GestureConfig::kSection);
    settings.gestureEnabled = gesture(GestureConfig::kEnabled);
    settings.gestureStartDistance = gesture(GestureConfig::kStartDistance);
    const SectionReader selection(config, SelectionToolbarConfig::kSection);
    settings.selectionToolbarEnabled = selection(SelectionToolbarConfig::kEnabled);
    const SectionReader general(config, GeneralConfig::kSection);
    settings.altMoveEnabled = general(GeneralConfig::kAltMove);
    settings.altVolumeEnabled = general(GeneralConfig::kAltVolume);
    settings.altVolumeStep = general(GeneralConfig::kAltVolumeStep);
    settings.altMuteClickEnabled = general(GeneralConfig::kAltMuteClick);
    settings.desktopIconToggleEnabled = general(GeneralConfig::kDesktopIconToggle);
    settings.taskbarShowDesktopEnabled = general(GeneralConfig::kTaskbarShowDesktop);
    const bool stats = SectionReader(config, InputStatsConfig::kSection)(InputStatsConfig::kEnabled);
    const SectionReader findMouse(config, FindMouseConfig::kSection);
    const bool shake = findMouse(FindMouseConfig::kEnabled) && findMouse(FindMouseConfig::kShake);
    const SectionReader keyEcho(config, KeyEchoConfig::kSection);
    const bool echoedMoves = keyEcho(KeyEchoConfig::kEnabled) && keyEcho(KeyEchoConfig::kShowMouseMove);
    settings.pointerMovesWanted = stats || shake || echoedMoves;
    settings.pointerMovesFollowed = shake || echoedMoves;
    return settings;
}

std::optional<MovePace> PlainMovePace(const HookSettings& settings, bool spotlightShown) {
    if (spotlightShown || settings.pointerMovesFollowed) {
        return MovePace::Frame;
    }
    if (settings.pointerMovesWanted) {
        return MovePace::Counting;
    }
    return std::nullopt;
}

const HookSettings& HookSettingsCache::Current(const ConfigManager& config) {
    const std::uint64_t version = config.Version();
    if (!read_ || version != version_) {
        settings_ = ReadHookSettings(*config.GetSnapshot());
        version_ = version;
        read_ = true;
    }
    return settings_;
}

}  // namespace quorv
