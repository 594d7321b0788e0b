#pragma once
// The find-mouse settings ("find_mouse" section) as the spotlight uses them, clamped to their ranges.
// A value of the wrong type reads as its default.

#include <nlohmann/json.hpp>

#include "lumo/core/color.h"

namespace quorv {

struct FindMouseSettings {
    static constexpr int kDefaultHoldMs = 800;
    static constexpr int kDefaultDurationMs = 400;
    static constexpr int kDefaultSize = 200;
    static constexpr int kDefaultShakeThreshold = 7;

    int holdMs = kDefaultHoldMs;          // 1..60000
    int durationMs = kDefaultDurationMs;  // 0..10000
    int size = kDefaultSize;              // 1..2000, logical pixels
    int shakeThreshold = kDefaultShakeThreshold;
    lumo::Color color = lumo::Color::fromRgb(0x8b5cf6, 1.0f);

    // From the whole configuration; systemAnimation false makes the animations instant.
    static FindMouseSettings FromConfig(const nlohmann::json& config, bool systemAnimation);
};

}  // namespace quorv
