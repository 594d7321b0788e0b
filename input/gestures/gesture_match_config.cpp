// The gesture matcher's two reads of the configuration store: the whole document when the rules are
// compiled, and the sensitivity at every match (so a change applies without compiling again).

#include "app/config/config_keys.h"
#include "app/config/config_manager.h"
#include "input/gestures/gesture_match.h"

namespace quorv {

void GestureMatch::Reload() {
    ReloadFrom(ConfigManager::Instance().GetConfig());
}

bool GestureMatch::Match(const std::vector<Point>& stroke, std::string& shape) const {
    if (stroke.size() < 2)
        return false;
    const int sensitivity =
        ConfigManager::Instance().GetInt(kGestureSection, kGestureSensitivityKey, kDefaultSensitivity);
    const std::optional<Recognition> result = Recognize(stroke, sensitivity);
    if (!result)
        return false;
    shape = result->shape;
    return true;
}

}  // namespace quorv
