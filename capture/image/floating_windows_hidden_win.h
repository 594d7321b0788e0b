#pragma once
// The program's floating windows (pins, the long screenshot's panel, the QR code window) kept out of a
// screen capture where the system does not leave them out by itself (before Windows 10 version 2004, Wine):
// while the object lives, those that cover part of the captured area are hidden, without activating any
// window; when it goes they show again in their order, at the top of the topmost band, and the one that
// had the foreground gets it back. UI thread.

#include <windows.h>

#include <optional>
#include <vector>

#include "app/runtime/window_role.h"
#include "capture/image/image_buffer.h"

namespace quorv {

class FloatingWindowsHidden {
public:
    enum class Which {
        NotExcludedBySystem,  // those the system does not leave out of captures (a capture)
        All,                  // every one over the area (the long screenshot, whose wheel they would take)
    };
    // area: screen pixels, right and bottom exclusive. shownBefore: where the area is captured before any
    // window is hidden (only when one is in the way). Windows of the role `keep` stay (the capturing
    // feature's own).
    explicit FloatingWindowsHidden(const RECT& area, Which which = Which::NotExcludedBySystem,
                                   std::optional<PixelImage>* shownBefore = nullptr,
                                   WindowRole keep = WindowRole::None);
    ~FloatingWindowsHidden();
    FloatingWindowsHidden(const FloatingWindowsHidden&) = delete;
    FloatingWindowsHidden& operator=(const FloatingWindowsHidden&) = delete;

    // The windows hidden, top first; empty when none was in the way.
    const std::vector<HWND>& Windows() const { return hidden_; }
    // Waits (a second at most) until the screen shows what lay under the hidden windows: `shown` is the
    // area captured while they showed. False when it did not settle in time (logged).
    bool WaitUntilUncovered(const std::optional<PixelImage>& shown) const;
    // Shows the windows again now (the destructor does it otherwise).
    void Restore();

private:
    RECT area_{};
    std::vector<HWND> hidden_;
    // Those of them that captures showed (not left out by the system): only their places must be uncovered.
    std::vector<HWND> captured_;
    HWND foreground_ = nullptr;
};

// The area of the screen as it shows without the program's floating windows.
std::optional<PixelImage> CaptureScreenWithoutFloatingWindows(const RECT& area);

}  // namespace quorv
