#pragma once
// Starting the screenshot overlay from an action. The capture tools implement the overlay; start-up hands
// it to the open and window commands, the hub and key echo by reference. A start whose screenshot window
// cannot be had fails, which the dispatcher reports as the method's failure.

#include <cstdint>
#include <optional>
#include <string>

#include "app/context/action_context.h"
#include "app/context/capture_mode.h"

namespace quorv {

// The status StartScreenshot gives when the screenshot window cannot be had (E_FAIL).
inline constexpr std::int32_t kScreenshotStartFailed = static_cast<std::int32_t>(0x80004005u);

class ScreenshotOverlay {
public:
    virtual ~ScreenshotOverlay() = default;
    // Creates the screenshot window over the virtual screen unless it exists; true when it exists.
    virtual bool Ensure() = 0;
    // Opens the overlay in a capture mode with an optional preselected region (virtual-screen pixels) and
    // the name the capture's result takes; any thread.
    virtual void Start(CaptureMode mode, const std::optional<ScreenRect>& region, const std::wstring& name) = 0;
    // True while a capture is active or being captured (the hub's routing then holds the overlays back);
    // any thread.
    virtual bool IsCaptureActive() const = 0;
};

// Makes sure the screenshot window exists and starts the overlay: 0, or kScreenshotStartFailed
// when the window cannot be had.
std::int32_t StartScreenshot(ScreenshotOverlay& overlay, CaptureMode mode, const std::optional<ScreenRect>& region,
                             const std::wstring& name);

}  // namespace quorv
