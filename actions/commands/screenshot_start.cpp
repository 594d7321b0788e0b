#include "actions/commands/screenshot_start.h"

#include "app/util/debug_log.h"

namespace quorv {

std::int32_t StartScreenshot(ScreenshotOverlay& overlay, CaptureMode mode, const std::optional<ScreenRect>& region,
                             const std::wstring& name) {
    if (!overlay.Ensure()) {
        LogFormat("[NativeActions] screenshot window could not be created (mode {})", CaptureModeNumber(mode));
        return kScreenshotStartFailed;
    }
    overlay.Start(mode, region, name);
    return 0;
}

}  // namespace quorv
