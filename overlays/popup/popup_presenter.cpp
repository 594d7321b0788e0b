#include "overlays/popup/popup_presenter.h"

#include "lumo/platform/layered_surface.h"
#include "lumo/platform/recovering_surface.h"
#include "lumo/platform/surface.h"

namespace quorv {

PopupPresenter ClassifyPopupSurface(lumo::Surface* surface) {
    if (surface == nullptr) {
        return PopupPresenter::None;
    }
    if (surface->capabilities().gpu) {
        return PopupPresenter::Gpu;
    }
    lumo::Surface* inner = surface;
    if (auto* recovering = dynamic_cast<lumo::RecoveringSurface*>(surface)) {
        inner = recovering->inner();
        if (inner == nullptr) {
            return PopupPresenter::None;
        }
        if (inner->capabilities().gpu) {
            return PopupPresenter::Gpu;
        }
    }
    if (dynamic_cast<lumo::LayeredSurface*>(inner) != nullptr) {
        return PopupPresenter::Layered;
    }
    return PopupPresenter::Software;
}

}  // namespace quorv
