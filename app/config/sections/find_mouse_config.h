#pragma once
// The "find_mouse" section: the spotlight that shows where the pointer is.

#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct FindMouseConfig {
    static constexpr std::string_view kSection = kFindMouseSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, true};
    static constexpr TextSetting kColor{kFindMouseColorKey, "#8b5cf6"};
    static constexpr BoolSetting kCtrl{kFindMouseCtrlKey, true};
    static constexpr IntSetting kDuration{kFindMouseDurationKey, 400, 0, 10000};          // fade, ms
    static constexpr IntSetting kHoldDuration{kFindMouseHoldDurationKey, 800, 1, 60000};  // ms
    static constexpr BoolSetting kShake{kFindMouseShakeKey, false};
    static constexpr IntSetting kShakeThreshold{kFindMouseShakeThresholdKey, 7, 1, 1000};  // lower shows sooner
    static constexpr IntSetting kSize{kFindMouseSizeKey, 200, 1, 2000};                    // logical pixels

    bool enabled = kEnabled.fallback;
    std::string color{kColor.fallback};
    bool ctrl = kCtrl.fallback;
    int durationMs = kDuration.fallback;
    int holdMs = kHoldDuration.fallback;
    bool shake = kShake.fallback;
    int shakeThreshold = kShakeThreshold.fallback;
    int size = kSize.fallback;

    // From the whole configuration; never throws.
    static FindMouseConfig Read(const nlohmann::json& config);
    static SectionSchema Schema();

    bool operator==(const FindMouseConfig&) const = default;
};

}  // namespace quorv
