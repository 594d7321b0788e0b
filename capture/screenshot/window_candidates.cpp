#include "capture/screenshot/window_candidates.h"

namespace quorv {

bool IsOwnOverlayRole(int role) {
    return (role >= 1 && role <= 3) || (role >= 8 && role <= 14) || role == 16;
}

bool IsWindowCandidate(const WindowCandidateFacts& facts) {
    if (!facts.visible || facts.minimized || facts.cloaked || facts.clickThrough)
        return false;
    if (facts.className == L"WorkerW" || facts.className == L"Progman")
        return false;
    if (IsOwnOverlayRole(facts.role))
        return false;
    return facts.width > 0 && facts.height > 0;
}

std::optional<Utils::ScreenRect> MapRectToOrigin(const Utils::ScreenRect& selection, Utils::ScreenPoint clientOrigin,
                                                 bool maximized, const Utils::ScreenRect& workArea) {
    if (selection.right <= selection.left || selection.bottom <= selection.top)
        return std::nullopt;
    const Utils::ScreenPoint origin = maximized ? Utils::ScreenPoint{workArea.left, workArea.top} : clientOrigin;
    return Utils::ScreenRect{selection.left - origin.x, selection.top - origin.y, selection.right - origin.x,
                             selection.bottom - origin.y};
}

}  // namespace quorv
