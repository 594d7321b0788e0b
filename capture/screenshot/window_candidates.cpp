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

}  // namespace quorv
