#pragma once
// Lets tests put their own system timers under a feature window.

#include "overlays/host/feature_window_win.h"

namespace quorv {

class FeatureWindowTestApi {
public:
    static void SetTimerBackend(FeatureHostWindow& window, FeatureTimers::Backend& backend) {
        window.timers_.setBackend(backend);
    }
    // The window's own system timers again.
    static void RestoreTimerBackend(FeatureHostWindow& window) { window.timers_.setBackend(window); }
};

}  // namespace quorv
