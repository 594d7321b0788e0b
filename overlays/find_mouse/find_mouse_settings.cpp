#include "overlays/find_mouse/find_mouse_settings.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "app/config/config_keys.h"
#include "overlays/shared/hex_color.h"

namespace quorv {
namespace {

int ReadClamped(const nlohmann::json& section, const char* key, int fallback, int low, int high) {
    const auto it = section.find(key);
    if (it == section.end() || !it->is_number()) {
        return fallback;
    }
    const double value = it->get<double>();
    if (!std::isfinite(value)) {
        return fallback;
    }
    return static_cast<int>(std::clamp(value, static_cast<double>(low), static_cast<double>(high)));
}

}  // namespace

FindMouseSettings FindMouseSettings::FromConfig(const nlohmann::json& config, bool systemAnimation) {
    FindMouseSettings s;
    const auto found = config.is_object() ? config.find(kFindMouseSection) : config.end();
    if (!config.is_object() || found == config.end() || !found->is_object()) {
        if (!systemAnimation) {
            s.durationMs = 0;
        }
        return s;
    }
    const nlohmann::json& section = *found;
    s.holdMs = ReadClamped(section, kFindMouseHoldDurationKey, kDefaultHoldMs, 1, 60000);
    s.durationMs = systemAnimation ? ReadClamped(section, kFindMouseDurationKey, kDefaultDurationMs, 0, 10000) : 0;
    s.size = ReadClamped(section, kFindMouseSizeKey, kDefaultSize, 1, 2000);
    s.shakeThreshold = ReadClamped(section, kFindMouseShakeThresholdKey, kDefaultShakeThreshold, 1, 1000);
    const auto color = section.find(kFindMouseColorKey);
    if (color != section.end() && color->is_string()) {
        s.color = ParseHexColor(color->get<std::string>(), s.color);
    }
    return s;
}

}  // namespace quorv
