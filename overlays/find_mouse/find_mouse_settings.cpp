#include "overlays/find_mouse/find_mouse_settings.h"

#include <string>

#include "overlays/shared/hex_color.h"

namespace quorv {

FindMouseSettings FindMouseSettings::FromConfig(const nlohmann::json& config, bool systemAnimation) {
    const FindMouseConfig section = FindMouseConfig::Read(config);
    FindMouseSettings s;
    s.holdMs = section.holdMs;
    s.durationMs = systemAnimation ? section.durationMs : 0;
    s.size = section.size;
    s.shakeThreshold = section.shakeThreshold;
    s.color = ParseHexColor(section.color, s.color);
    return s;
}

}  // namespace quorv
