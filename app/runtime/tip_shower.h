#pragma once
// What a feature is handed to show a short notice in the program's tips window (overlays/tips): the window
// is created on first use (a creation failure is logged with its error code), then shows the tip.

#include <string>

namespace quorv {

class TipShower {
public:
    virtual ~TipShower() = default;
    // Placement "center", "fullscreen", anything else bottom right. False when the window could not be
    // made or shows nothing. UI thread.
    virtual bool ShowTip(const std::string& text, int durationMs, const std::string& placement) = 0;
};

}  // namespace quorv
