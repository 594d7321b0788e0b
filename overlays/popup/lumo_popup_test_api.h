#pragma once
// Test access to the popup host: makes the next creations see a chosen presenter.

#include <optional>

#include "overlays/popup/lumo_popup.h"

namespace quorv {

class LumoPopupTestApi {
public:
    // Every later creation sees this presenter instead of the real one; nullopt restores the real one.
    static void ForcePresenter(std::optional<PopupPresenter> presenter);
};

}  // namespace quorv
