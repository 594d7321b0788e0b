#include "input/hooks/hook_settings.h"

#include <optional>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_paths.h"
#include "app/config/config_sections.h"

namespace quorv {

namespace {

using nlohmann::json;

const json* Member(const json& config, std::string_view section, std::string_view key) {
    if (!config.is_object()) {
        return nullptr;
    }
    const auto sectionIt = config.find(section);
    if (sectionIt == config.end() || !sectionIt->is_object()) {
        return nullptr;
    }
    const auto keyIt = sectionIt->find(key);
    return keyIt == sectionIt->end() ? nullptr : &*keyIt;
}

void ReadBool(const json& config, std::string_view section, std::string_view key, bool& out) {
    const json* value = Member(config, section, key);
    if (value != nullptr && value->is_boolean()) {
        out = value->get<bool>();
    }
}

void ReadInt(const json& config, std::string_view section, std::string_view key, int& out) {
    const json* value = Member(config, section, key);
    if (value == nullptr) {
        return;
    }
    if (const std::optional<std::int32_t> number = ConfigValueAsInt(*value)) {
        out = *number;
    }
}

}  // namespace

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

HookSettings ReadHookSettings(const json& config) {
    HookSettings settings;
    ReadBool(config, kGestureSection, kEnabledKey, settings.gestureEnabled);
    ReadInt(config, kGestureSection, kGestureStartDistanceKey, settings.gestureStartDistance);
    ReadBool(config, kSelectionToolbarSection, kEnabledKey, settings.selectionToolbarEnabled);
    ReadBool(config, kGeneralSection, kAltMoveKey, settings.altMoveEnabled);
    ReadBool(config, kGeneralSection, kAltVolumeKey, settings.altVolumeEnabled);
    ReadInt(config, kGeneralSection, kAltVolumeStepKey, settings.altVolumeStep);
    ReadBool(config, kGeneralSection, kAltMuteClickKey, settings.altMuteClickEnabled);
    ReadBool(config, kGeneralSection, kDesktopIconToggleKey, settings.desktopIconToggleEnabled);
    ReadBool(config, kGeneralSection, kTaskbarShowDesktopKey, settings.taskbarShowDesktopEnabled);
    bool stats = false;
    bool findMouse = true;
    bool shake = true;
    bool keyEcho = false;
    bool keyEchoMoves = false;
    ReadBool(config, kInputStatsSection, kEnabledKey, stats);
    ReadBool(config, kFindMouseSection, kEnabledKey, findMouse);
    ReadBool(config, kFindMouseSection, kFindMouseShakeKey, shake);
    ReadBool(config, kKeyEchoSection, kEnabledKey, keyEcho);
    ReadBool(config, kKeyEchoSection, kKeyEchoShowMouseMoveKey, keyEchoMoves);
    settings.pointerMovesWanted = stats || (findMouse && shake) || (keyEcho && keyEchoMoves);
    return settings;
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
