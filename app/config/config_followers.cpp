#include "app/config/config_followers.h"

#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"
#include "app/config/config_sections.h"
#include "app/config/sections/switch_sections.h"
#include "app/config/sections/telemetry_config.h"

namespace quorv {
namespace {

// The value of general.language in the store; null when there is none.
nlohmann::json LanguageValue(const ConfigManager& config) {
    const ConfigManager::Snapshot snapshot = config.GetSnapshot();
    if (!snapshot || !snapshot->is_object())
        return nullptr;
    const auto general = snapshot->find(kGeneralSection);
    if (general == snapshot->end() || !general->is_object())
        return nullptr;
    const auto language = general->find(kLanguageKey);
    return language == general->end() ? nlohmann::json(nullptr) : *language;
}

}  // namespace

ConfigSections GestureRuleSections() {
    return {kGlobalSection, kGestureSection, "gesture_list", "match_custom", "match_global", "actions"};
}

ConfigSubscription FollowLanguage(const ConfigManager& config, std::function<void(std::string code)> apply) {
    // Only the UI thread's notifications touch the last value seen.
    auto seen = std::make_shared<nlohmann::json>(LanguageValue(config));
    return config.ListenToSections({kGeneralSection}, [&config, seen, apply = std::move(apply)](const ConfigSections&) {
        nlohmann::json language = LanguageValue(config);
        if (language == *seen)
            return;
        *seen = language;
        if (!language.is_string()) {
            LogBadConfigValue(kGeneralSection, kLanguageKey, language, "not a text", "the language in use");
            return;
        }
        if (apply)
            apply(language.get<std::string>());
    });
}

ConfigSubscription FollowTelemetry(const ConfigManager& config,
                                   std::function<void(bool enabled, std::string endpoint)> apply) {
    return config.ListenToSections({kTelemetrySection}, [&config, apply = std::move(apply)](const ConfigSections&) {
        if (!apply)
            return;
        TelemetryConfig telemetry = TelemetryConfig::Read(*config.GetSnapshot());
        apply(telemetry.enabled, std::move(telemetry.endpoint));
    });
}

ConfigSubscription FollowDeviceSharing(const ConfigManager& config, DeviceSharingFollower service) {
    return config.ListenToSections(
        {kDeviceSharingSection}, [&config, service = std::move(service)](const ConfigSections&) {
            bool running = service.running && service.running();
            const bool enabled =
                SectionReader(*config.GetSnapshot(), DeviceSharingConfig::kSection)(DeviceSharingConfig::kEnabled);
            if (!running && enabled && service.ensureRunning) {
                service.ensureRunning();
                running = service.running && service.running();
            }
            if (running && service.reload)
                service.reload();
        });
}

}  // namespace quorv
