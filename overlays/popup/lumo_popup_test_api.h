#pragma once
// Test access to the popup host: makes a holder's next creations see a chosen presenter.

#include <optional>

#include "overlays/popup/lumo_popup.h"

namespace quorv {

class LumoPopupTestApi {
public:
    // Every later creation of this holder sees this presenter instead of the real one; nullopt restores the
    // real one.
    static void ForcePresenter(LumoPopup& popup, std::optional<PopupPresenter> presenter) {
        popup.forcedPresenter_ = presenter;
    }
};

}  // namespace quorv
