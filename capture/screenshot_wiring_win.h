#pragma once
// Puts the screenshot frame into the program: the hub's screenshot and long screenshot slots, the start and busy seams
// of the actions, and the keyboard and mouse hooks' view of a running capture.

namespace quorv {

class CInteractionFrame;
class CLongScreenshotFrame;
class CScreenshotFrame;

// The two capture frames, owned by the hub's slots.
struct ScreenshotFrames {
    CScreenshotFrame& screenshot;
    CLongScreenshotFrame& longScreenshot;
};

// Start-up, UI thread, before the hub window is created.
ScreenshotFrames WireScreenshotCapture(CInteractionFrame& hub);
// Rebuilds the toolbar of an open overlay and the long screenshot panel after a settings change.
void RefreshScreenshotAppearance(const ScreenshotFrames& frames);

}  // namespace quorv
