#pragma once
// The "gesture" section: recognising mouse gestures and drawing their trail.

#include <string>

#include "app/config/config_keys.h"
#include "app/config/config_schema.h"

namespace quorv {

struct GestureConfig {
    static constexpr std::string_view kSection = kGestureSection;
    static constexpr BoolSetting kEnabled{kEnabledKey, true};
    static constexpr BoolSetting kAddMode{kGestureAddModeKey, false};
    static constexpr TextSetting kColor{kGestureColorKey, "#8b5cf6"};
    static constexpr TextSetting kMatchColor{kGestureMatchColorKey, "#10b981"};
    static constexpr TextSetting kResultPosition{kGestureResultPositionKey, "middle"};  // top, middle or bottom
    // Recognition strictness: the score a stroke needs rises with it.
    static constexpr IntSetting kSensitivity{kGestureSensitivityKey, 50, 1, 100};
    static constexpr BoolSetting kShowResult{kGestureShowResultKey, true};
    static constexpr BoolSetting kShowTrail{kGestureShowTrailKey, true};
    static constexpr IntSetting kStartDistance{kGestureStartDistanceKey, 10, 1, 100};             // pixels
    static constexpr IntSetting kStationaryTimeout{kGestureStationaryTimeoutKey, 1000, 0, 5000};  // ms, 0: never
    static constexpr IntSetting kWidth{kGestureWidthKey, 4, 1, 64};                               // trail, pixels

    bool enabled = kEnabled.fallback;
    bool addMode = kAddMode.fallback;
    std::string color{kColor.fallback};
    std::string matchColor{kMatchColor.fallback};
    std::string resultPosition{kResultPosition.fallback};
    int sensitivity = kSensitivity.fallback;
    bool showResult = kShowResult.fallback;
    bool showTrail = kShowTrail.fallback;
    int startDistance = kStartDistance.fallback;
    int stationaryTimeoutMs = kStationaryTimeout.fallback;
    int width = kWidth.fallback;

    // From the whole configuration; never throws.
    static GestureConfig Read(const nlohmann::json& config);
    // Whether a right-button drag that is (dx, dy) pixels from its press has become a stroke: it is at least
    // the start distance away, a distance below the section's minimum counting as the minimum. The mouse
    // hook (which then keeps the right click) and the gesture overlay (which then draws and recognises)
    // both decide with this, so a drag is either both's stroke or a right click.
    static bool LeftStart(long long dx, long long dy, int startDistance);
    static SectionSchema Schema();

    bool operator==(const GestureConfig&) const = default;
};

}  // namespace quorv
