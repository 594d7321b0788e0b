#pragma once
// Puts the screenshot frame into the program: the hub's screenshot and long screenshot slots, the start and busy seams
// of the actions, and the keyboard and mouse hooks' view of a running capture.

namespace quorv {

class CInteractionFrame;
class ConfigManager;

// Start-up, UI thread, before the hub window is created; `config` outlives the capture.
void WireScreenshotCapture(CInteractionFrame& hub, const ConfigManager& config);
// Rebuilds the toolbar of an open overlay and the long screenshot panel after a settings change.
void RefreshScreenshotAppearance();

}  // namespace quorv
