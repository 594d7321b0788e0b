#include "app/config/config_patch.h"

#include <string>
#include <vector>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_schema.h"
#include "app/config/config_sections.h"
#include "app/config/config_services.h"
#include "app/config/sections/switch_sections.h"
#include "app/config/sections/telemetry_config.h"

namespace quorv {

using nlohmann::json;

namespace {

constexpr const char* kGestureSections[] = {kGlobalSection, kGestureSection, "gesture_list",
                                            "match_custom", "match_global",  "actions"};
void ApplyTelemetry(const ConfigManager& store, const ConfigServiceHooks& hooks) {
    if (!hooks.applyTelemetry) {
        return;
    }
    TelemetryConfig telemetry = TelemetryConfig::Read(*store.GetSnapshot());
    hooks.applyTelemetry(telemetry.enabled, std::move(telemetry.endpoint));
}

void ApplyDeviceSharing(const ConfigManager& config, const ConfigServiceHooks& hooks) {
    bool running = hooks.deviceSharingRunning && hooks.deviceSharingRunning();
    const bool enabled =
        SectionReader(*config.GetSnapshot(), DeviceSharingConfig::kSection)(DeviceSharingConfig::kEnabled);
    if (!running && enabled && hooks.ensureDeviceSharingRunning) {
        hooks.ensureDeviceSharingRunning();
        running = hooks.deviceSharingRunning && hooks.deviceSharingRunning();
    }
    if (running && hooks.reloadDeviceSharing) {
        hooks.reloadDeviceSharing();
    }
}

// The value at section.key of a document; null when there is none.
json MemberOf(const json& document, const char* section, const char* key) {
    if (!document.is_object()) {
        return nullptr;
    }
    const auto sectionIt = document.find(section);
    if (sectionIt == document.end() || !sectionIt->is_object()) {
        return nullptr;
    }
    const auto keyIt = sectionIt->find(key);
    return keyIt == sectionIt->end() ? json(nullptr) : *keyIt;
}

json SectionOf(const json& document, const std::string& section) {
    if (!document.is_object()) {
        return nullptr;
    }
    const auto it = document.find(section);
    return it == document.end() ? json(nullptr) : *it;
}

// The part of a merged patch whose sections the merge changed; the language is left out of the
// general section when it stayed the same.
json ChangedPart(const json& patch, const json& before, const json& after) {
    json changed = json::object();
    for (const auto& [section, value] : patch.items()) {
        if (SectionOf(before, section) != SectionOf(after, section)) {
            changed[section] = value;
        }
    }
    const auto general = changed.find(kGeneralSection);
    if (general != changed.end() && general->is_object() &&
        MemberOf(before, kGeneralSection, kLanguageKey) == MemberOf(after, kGeneralSection, kLanguageKey)) {
        general->erase(kLanguageKey);
    }
    return changed;
}

}  // namespace

json MakeConfigPatch(std::string_view path, const json& value) {
    if (path.empty()) {
        return value.is_object() ? value : json::object();
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string_view::npos ? path.npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    json patch = value;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->empty()) {
            return json::object();
        }
        json wrapped = json::object();
        wrapped[std::string(*it)] = std::move(patch);
        patch = std::move(wrapped);
    }
    return patch;
}

void ApplyConfigToServices(const ConfigManager& config, const json& patch) {
    if (!patch.is_object()) {
        return;
    }
    const auto hooks = config.ServiceHooks();

    const auto general = patch.find(kGeneralSection);
    if (general != patch.end() && general->is_object()) {
        const auto language = general->find(kLanguageKey);
        if (language != general->end() && !language->is_string()) {
            // Refused alone: the other sections of the change still reach their services.
            LogBadConfigValue(kGeneralSection, kLanguageKey, *language, "not a text", "the language in use");
        } else if (language != general->end() && hooks->applyLanguage) {
            hooks->applyLanguage(language->get<std::string>());
        }
    }

    bool gestures = false;
    for (const char* section : kGestureSections) {
        gestures = gestures || patch.contains(section);
    }
    if (gestures && hooks->reloadGestures)
        hooks->reloadGestures();

    if (patch.contains(kHotkeySection) && hooks->reloadHotkeys)
        hooks->reloadHotkeys();

    if (patch.contains(kScheduleSection) && hooks->reloadSchedules)
        hooks->reloadSchedules();

    const auto telemetry = patch.find(kTelemetrySection);
    if (telemetry != patch.end() && telemetry->is_object())
        ApplyTelemetry(config, *hooks);

    if (patch.contains(kDeviceSharingSection))
        ApplyDeviceSharing(config, *hooks);

    ConfigSections sections;
    for (const auto& [section, value] : patch.items())
        sections.push_back(section);
    config.NotifySectionsChanged(std::move(sections));
}

bool UpdateConfig(ConfigManager& config, const json& patch) {
    const ConfigManager::Snapshot before = config.GetSnapshot();
    if (!config.Merge(patch)) {
        return false;
    }
    const bool saved = config.Save();
    ApplyConfigToServices(config, ChangedPart(patch, *before, *config.GetSnapshot()));
    return saved;
}

void ApplyCurrentConfig(const ConfigManager& config) {
    ApplyConfigToServices(config, config.GetConfig());
}

}  // namespace quorv
