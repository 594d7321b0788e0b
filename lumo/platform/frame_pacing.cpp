#include "lumo/platform/frame_pacing.h"

namespace lumo {

int effectiveRefreshRate(std::optional<int> monitorHz) {
    if (!monitorHz || *monitorHz < 24 || *monitorHz > 1000)
        return 60;
    return *monitorHz;
}

double frameIntervalSeconds(std::optional<int> monitorHz, int maxFrameRate) {
    const int refresh = effectiveRefreshRate(monitorHz);
    const int rate = maxFrameRate > 0 && maxFrameRate < refresh ? maxFrameRate : refresh;
    return 1.0 / static_cast<double>(rate);
}

}  // namespace lumo
