#include "capture/screenshot/window_candidates.h"

#include "overlays/shared/floating_window_rules.h"

namespace quorv {

bool IsOwnOverlayRole(WindowRole own) {
    const int role = static_cast<int>(own);
    return (role >= 1 && role <= 3) || (role >= 8 && role <= 14) || role == 16;
}

bool IsWindowCandidate(const WindowCandidateFacts& facts) {
    if (!facts.visible || facts.minimized || facts.cloaked || facts.clickThrough)
        return false;
    if (facts.className == L"WorkerW" || facts.className == L"Progman")
        return false;
    // The floating windows are left out of the capture: they are no window to pick in it either.
    if (IsOwnOverlayRole(facts.role) || IsFloatingRole(facts.role))
        return false;
    return facts.width > 0 && facts.height > 0;
}

std::optional<ScreenRect> MapRectToOrigin(const ScreenRect& selection, ScreenPoint clientOrigin, bool maximized,
                                          const ScreenRect& workArea) {
    if (selection.right <= selection.left || selection.bottom <= selection.top)
        return std::nullopt;
    const ScreenPoint origin = maximized ? ScreenPoint{workArea.left, workArea.top} : clientOrigin;
    return ScreenRect{selection.left - origin.x, selection.top - origin.y, selection.right - origin.x,
                      selection.bottom - origin.y};
}

std::optional<std::size_t> FindRectUnderCentre(const std::vector<ScreenRect>& rects, const ScreenRect& selection) {
    const int x = (selection.left + selection.right) / 2;
    const int y = (selection.top + selection.bottom) / 2;
    for (std::size_t i = 0; i < rects.size(); ++i) {
        const ScreenRect& r = rects[i];
        if (r.right > r.left && r.bottom > r.top && x >= r.left && x < r.right && y >= r.top && y < r.bottom)
            return i;
    }
    return std::nullopt;
}

}  // namespace quorv
