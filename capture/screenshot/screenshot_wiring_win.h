#pragma once
// Puts the screenshot frame into the program: the hub's screenshot slot, the start and busy seams of the
// actions, and the keyboard and mouse hooks' view of a running capture.

namespace quorv {

class CInteractionFrame;

// Start-up, UI thread, before the hub window is created.
void WireScreenshotCapture(CInteractionFrame& hub);
// Rebuilds the toolbar of an open overlay after a settings change; nothing without one.
void RefreshScreenshotAppearance();

}  // namespace quorv
