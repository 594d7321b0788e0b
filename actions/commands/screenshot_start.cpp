#include "actions/commands/screenshot_start.h"

#include "app/util/debug_log.h"

namespace quorv {

std::int32_t StartScreenshot(const ScreenshotOverlayServices& overlay, int mode,
                             const std::optional<ScreenRect>& region, const std::wstring& name) {
    if (!overlay.ensureScreenshotFrame.IsBuilt() || !overlay.startScreenshot.IsBuilt()) {
        LogFormat("[NativeActions] no screenshot overlay is connected (mode {})", mode);
        return kScreenshotStartFailed;
    }
    if (!overlay.ensureScreenshotFrame()) {
        LogFormat("[NativeActions] screenshot window could not be created (mode {})", mode);
        return kScreenshotStartFailed;
    }
    overlay.startScreenshot(mode, region, name);
    return 0;
}

bool IsScreenshotBusy(const ScreenshotOverlayServices& overlay) {
    return overlay.isCaptureActive.IsBuilt() && overlay.isCaptureActive();
}

}  // namespace quorv
