#pragma once
// How a toolkit popup reaches the screen. A frameless popup has no redirection bitmap: it is shown by
// the GPU presenter, or, where composition is missing, by the toolkit's layered presenter (drawn in
// software). A plain software window surface cannot show such a window and is refused.

namespace lumo {
class Surface;
}

namespace quorv {

enum class PopupPresenter { None, Gpu, Layered, Software };

// The presenter behind a window's surface (looking through the toolkit's recovering wrapper).
PopupPresenter ClassifyPopupSurface(lumo::Surface* surface);

// Whether a popup may run on that presenter.
inline bool PopupPresenterAccepted(PopupPresenter presenter) {
    return presenter == PopupPresenter::Gpu || presenter == PopupPresenter::Layered;
}

}  // namespace quorv
