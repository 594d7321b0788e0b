#pragma once
// The entry point every feature uses to show a short notice in the tips window (overlays/tips): the
// window is created on first use (a creation failure is logged with its error code), then shows the tip.
// Placement "center", "fullscreen", anything else bottom right. False when the window could not be made
// or shows nothing. UI thread.

#include <string>

namespace quorv {

bool ShowTip(const std::string& text, int durationMs, const std::string& placement);

}  // namespace quorv
