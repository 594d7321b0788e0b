#pragma once
// Starting the screenshot overlay from an action. Start-up owns the one set of these seams, the
// capture tools fill it and the open and window commands, the hub and key echo get it by reference;
// a start request while they are empty logs that the overlay is not available and fails, which the
// dispatcher reports as the method's failure.

#include <cstdint>
#include <optional>
#include <string>

#include "app/context/action_context.h"
#include "app/runtime/seam.h"

namespace quorv {

// The status StartScreenshot gives when the screenshot window cannot be had (E_FAIL).
inline constexpr std::int32_t kScreenshotStartFailed = static_cast<std::int32_t>(0x80004005u);

struct ScreenshotOverlayServices {
    // Creates the screenshot window over the virtual screen unless it exists; true when it exists.
    Seam<bool()> ensureScreenshotFrame{"screenshot window"};
    // Opens the overlay in a capture mode (0 free, 1 text recognition, 2 pin, 3 crop lock) with an
    // optional preselected region (virtual-screen pixels) and the name the capture's result takes.
    Seam<void(int mode, const std::optional<ScreenRect>& region, const std::wstring& name)> startScreenshot{
        "screenshot overlay start"};
    // True while a capture is active or being captured (the hub's routing then holds the overlays back).
    Seam<bool()> isCaptureActive{"screenshot busy state"};
};

// Makes sure the screenshot window exists and starts the overlay: 0, or kScreenshotStartFailed
// when the window cannot be had.
std::int32_t StartScreenshot(const ScreenshotOverlayServices& overlay, int mode,
                             const std::optional<ScreenRect>& region, const std::wstring& name);

// True while the screenshot overlay reports a capture in progress; false while its seam is empty.
bool IsScreenshotBusy(const ScreenshotOverlayServices& overlay);

}  // namespace quorv
