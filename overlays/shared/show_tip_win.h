#pragma once
// The entry point every feature uses to show a short notice in the tips window (overlays/tips): the
// window is created on first use (a creation failure is logged with its error code), then shows the tip.
// Placement "center", "fullscreen", anything else bottom right, in the theme of the store's "general"
// section. False when the window could not be made or shows nothing. UI thread.

#include <string>

namespace quorv {

class ConfigManager;

bool ShowTip(const ConfigManager& config, const std::string& text, int durationMs, const std::string& placement);

}  // namespace quorv
