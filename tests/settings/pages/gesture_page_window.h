#pragma once
// A headless window whose root is an overlay around a page column, for the gesture pages' tests that open
// dialogs and popovers: the page is laid out, and the last shown overlay entry can be searched.

#include <memory>
#include <string>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/overlay.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings::test {

struct GesturePageWindow {
    explicit GesturePageWindow(PageFixture& fixture) : f(fixture) {
        window.onSizeChanged(1100, 900);
        window.setWindowActive(true);
        column = f.Column();
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
        window.setRootWidget(overlay);
    }
    void Frame() { window.renderFrame(nullptr); }
    // The topmost overlay entry above the page that is not closing, or null.
    std::shared_ptr<lumo::OverlayEntry> Shown() const {
        return overlay->entries.size() > 1 && !overlay->entries.back()->closing ? overlay->entries.back() : nullptr;
    }
    std::shared_ptr<lumo::Button> ShownButton(const std::string& label) const {
        if (const auto entry = Shown())
            for (const auto& button : All<lumo::Button>(entry->content))
                if (button->label == label)
                    return button;
        return nullptr;
    }

    lumo::test::FakeFrameClock clock;
    PageFixture& f;
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Column> column;
    std::shared_ptr<lumo::Overlay> overlay;
};

}  // namespace quorv::settings::test
