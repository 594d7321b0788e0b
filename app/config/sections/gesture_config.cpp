#include "app/config/sections/gesture_config.h"

#include <algorithm>

namespace quorv {

GestureConfig GestureConfig::Read(const nlohmann::json& config) {
    const SectionReader read(config, kSection);
    GestureConfig c;
    c.enabled = read(kEnabled);
    c.addMode = read(kAddMode);
    c.color = read(kColor);
    c.matchColor = read(kMatchColor);
    c.resultPosition = read(kResultPosition);
    c.sensitivity = read(kSensitivity);
    c.showResult = read(kShowResult);
    c.showTrail = read(kShowTrail);
    c.startDistance = read(kStartDistance);
    c.stationaryTimeoutMs = read(kStationaryTimeout);
    c.width = read(kWidth);
    return c;
}

bool GestureConfig::LeftStart(long long dx, long long dy, int startDistance) {
    const long long distance = std::max(kStartDistance.min, startDistance);
    return dx * dx + dy * dy >= distance * distance;
}

SectionSchema GestureConfig::Schema() {
    return {kSection,
            {kEnabled, kAddMode, kColor, kMatchColor, kResultPosition, kSensitivity, kShowResult, kShowTrail,
             kStartDistance, kStationaryTimeout, kWidth}};
}

}  // namespace quorv
