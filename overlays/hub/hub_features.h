#pragma once
// The feature windows the interaction hub owns, each reached through a slot that the feature's own part
// fills. A slot left empty (a hub built without that feature's window) is logged once and the hub carries on.

#include <string_view>

namespace quorv {

enum class HubFeature : int { FindMouse = 0, KeyEcho, Gesture, Screenshot, LongScreenshot, SelectionToolbar, Count };

inline constexpr int kHubFeatureCount = static_cast<int>(HubFeature::Count);

constexpr std::string_view HubFeatureName(HubFeature feature) {
    switch (feature) {
        case HubFeature::FindMouse:
            return "find-mouse";
        case HubFeature::KeyEcho:
            return "key echo";
        case HubFeature::Gesture:
            return "gesture";
        case HubFeature::Screenshot:
            return "screenshot";
        case HubFeature::LongScreenshot:
            return "long screenshot";
        case HubFeature::SelectionToolbar:
            return "selection toolbar";
        default:
            return "feature";
    }
}

}  // namespace quorv
