#include "actions/native/internal_command_helpers.h"

#include <algorithm>

#include <fmt/format.h>

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "app/config/config_patch.h"
#include "app/config/window_rules.h"
#include "app/runtime/settings_applier.h"
#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv {

namespace {

constexpr int kBrightnessTipMs = 1000;
constexpr const char* kRuleTipPlacement = "bottom_right";

std::string Translate(const NativeServices& services, const std::string& id, const std::string& fallback) {
    return services.translate ? services.translate(id, fallback) : fallback;
}

void ShowTip(const NativeServices& services, const std::string& text, int durationMs) {
    if (services.showTips) {
        services.showTips(text, durationMs, kRuleTipPlacement);
    }
}

std::string UpperAscii(std::string text) {
    for (char& c : text) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return text;
}

}  // namespace

std::string FormatWithFallback(const std::string& templateText, const std::string& argument) {
    try {
        return fmt::format(fmt::runtime(templateText), argument);
    } catch (...) {
        return templateText + " " + argument;
    }
}

void ShowBrightnessTip(const NativeServices& services, int level) {
    const std::string text =
        FormatWithFallback(Translate(services, "tips.brightness", "Brightness: {}%"), std::to_string(level));
    ShowTip(services, text, kBrightnessTipMs);
}

bool RunBrightnessCommand(const NativeServices& services, const std::string& name, int step) {
    const std::string command = UpperAscii(name);
    int level = 0;
    if (command == kBrightnessMaxCommand) {
        level = 100;
    } else if (command == kBrightnessUpCommand || command == kBrightnessDownCommand) {
        const int current = services.getBrightness ? services.getBrightness() : -1;
        if (current < 0) {
            LogFormat("[Brightness] {}: no brightness level is available", name);
            ShowTip(services, Translate(services, "tips.brightness_unavailable", "Brightness unavailable"),
                    kBrightnessTipMs);
            return false;
        }
        level = command == kBrightnessUpCommand ? current + step : current - step;
    } else {
        LogFormat("[Brightness] unknown brightness command: {}", name);
        return false;
    }
    level = std::clamp(level, 0, 100);
    if (services.setBrightness) {
        services.setBrightness(level);
    }
    ShowBrightnessTip(services, level);
    return true;
}

bool AddExclusionRule(ConfigManager& config, SettingsApplier& settings, const std::string& kind,
                      const std::string& name) {
    if (name.empty()) {
        return false;
    }
    const std::string canonical = CanonicalRuleKindOrDefault(kind);
    nlohmann::json document = config.GetConfig();
    if (!document.is_object()) {
        return false;
    }
    nlohmann::json& global = document[kGlobalSection];
    if (!global.is_object()) {
        global = nlohmann::json::object();
    }
    nlohmann::json& list = global[kExcludeKey];
    if (!list.is_array()) {
        list = nlohmann::json::array();
    }
    if (RuleListContains(list, canonical, name)) {
        return true;
    }
    if (!RuleListAdd(list, canonical, name)) {
        return false;
    }
    const bool saved = UpdateConfig(config, {{kGlobalSection, {{kExcludeKey, list}}}});
    settings.ApplySettings();
    return saved;
}

std::string RuleTargetName(const ActionContext& context, const std::string& kind) {
    if (kind == "window") {
        return WideToUtf8(context.windowTitle);
    }
    if (kind == "class") {
        return WideToUtf8(context.windowClass);
    }
    return WideToUtf8(context.processName);
}

std::string RuleKindLabel(const std::string& kind) {
    if (kind == "window") {
        return "Window";
    }
    if (kind == "class") {
        return "Class";
    }
    return "Process";
}

}  // namespace quorv
