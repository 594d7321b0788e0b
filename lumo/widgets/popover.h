#pragma once
// Popovers: a content widget in a bordered, shadowed, scrolling card next to an anchor widget, in the anchor's
// Overlay, with a transparent barrier that closes it on a click outside, a focus scope that keeps keyboard focus
// inside, and Escape to close. It also closes when its window loses the activation while the focus is inside
// (it takes the focus when it opens). Closing gives the focus back to the anchor.

#include <memory>

#include "lumo/core/animation.h"
#include "lumo/widgets/overlay.h"

namespace lumo {

// Opens the content below the anchor (above it when there is no room), `width` wide within
// [16, overlay width - 16]. Null, building nothing, without an anchor, content or an Overlay above the anchor.
std::shared_ptr<OverlayEntry> openPopover(const std::shared_ptr<Widget>& anchor, const std::shared_ptr<Widget>& content,
                                          float width, AnimationOptions options);

}  // namespace lumo
