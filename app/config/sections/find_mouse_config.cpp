#include "app/config/sections/find_mouse_config.h"

namespace quorv {

FindMouseConfig FindMouseConfig::Read(const nlohmann::json& config) {
    const SectionReader read(config, kSection);
    FindMouseConfig c;
    c.enabled = read(kEnabled);
    c.color = read(kColor);
    c.ctrl = read(kCtrl);
    c.durationMs = read(kDuration);
    c.holdMs = read(kHoldDuration);
    c.shake = read(kShake);
    c.shakeThreshold = read(kShakeThreshold);
    c.size = read(kSize);
    return c;
}

SectionSchema FindMouseConfig::Schema() {
    return {kSection, {kEnabled, kColor, kCtrl, kDuration, kHoldDuration, kShake, kShakeThreshold, kSize}};
}

}  // namespace quorv
