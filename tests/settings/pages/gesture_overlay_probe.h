#pragma once
// What the gesture pages' tests look for in the overlay of the fixture's window: the dialog or popover
// opened last, and a button of it.

#include <memory>
#include <string>

#include "lumo/widgets/button.h"
#include "lumo/widgets/overlay.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings::test {

// The topmost entry, not closing, above the first of an overlay of the window (the fixture's own, or
// the shell's inside it), or null.
inline std::shared_ptr<lumo::OverlayEntry> ShownEntry(const PageFixture& f) {
    std::shared_ptr<lumo::OverlayEntry> shown;
    if (f.window.root)
        for (const auto& overlay : All<lumo::Overlay>(f.window.root))
            if (overlay->entries.size() > 1 && !overlay->entries.back()->closing)
                shown = overlay->entries.back();
    return shown;
}

inline std::shared_ptr<lumo::Button> ShownButton(const PageFixture& f, const std::string& label) {
    if (const auto entry = ShownEntry(f))
        for (const auto& button : All<lumo::Button>(entry->content))
            if (button->label == label)
                return button;
    return nullptr;
}

}  // namespace quorv::settings::test
