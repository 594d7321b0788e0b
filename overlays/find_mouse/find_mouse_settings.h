#pragma once
// The find-mouse settings ("find_mouse" section) as the spotlight uses them, with the section's
// defaults and ranges (app/config/sections/find_mouse_config.h). Never throws.

#include <nlohmann/json_fwd.hpp>

#include "app/config/sections/find_mouse_config.h"
#include "lumo/core/color.h"

namespace quorv {

struct FindMouseSettings {
    int holdMs = FindMouseConfig::kHoldDuration.fallback;
    int durationMs = FindMouseConfig::kDuration.fallback;
    int size = FindMouseConfig::kSize.fallback;  // logical pixels
    int shakeThreshold = FindMouseConfig::kShakeThreshold.fallback;
    lumo::Color color = lumo::Color::fromRgb(0x8b5cf6, 1.0f);

    // From the whole configuration; systemAnimation false makes the animations instant.
    static FindMouseSettings FromConfig(const nlohmann::json& config, bool systemAnimation);
};

}  // namespace quorv
