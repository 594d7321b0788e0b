#pragma once
// What the gesture pages' tests look for in the overlay of the fixture's window: the dialog or popover
// opened last, and a button of it.

#include <memory>
#include <string>

#include "lumo/widgets/button.h"
#include "lumo/widgets/overlay.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings::test {

// The topmost overlay entry above the page that is not closing, or null.
inline std::shared_ptr<lumo::OverlayEntry> ShownEntry(const PageFixture& f) {
    const auto overlay = std::dynamic_pointer_cast<lumo::Overlay>(f.window.root);
    if (!overlay || overlay->entries.size() < 2 || overlay->entries.back()->closing)
        return nullptr;
    return overlay->entries.back();
}

inline std::shared_ptr<lumo::Button> ShownButton(const PageFixture& f, const std::string& label) {
    if (const auto entry = ShownEntry(f))
        for (const auto& button : All<lumo::Button>(entry->content))
            if (button->label == label)
                return button;
    return nullptr;
}

}  // namespace quorv::settings::test
