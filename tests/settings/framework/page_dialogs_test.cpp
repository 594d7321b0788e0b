#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dialog.h"
#include "lumo/widgets/overlay.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_glyph.h"

namespace quorv::settings {
namespace {

using test::All;
using test::PageFixture;

// A window whose root is an overlay holding a page column with one button, the dialogs' anchor.
struct DialogWindow {
    DialogWindow() {
        window.onSizeChanged(1000, 800);
        window.setWindowActive(true);
        anchor = f.page.MakeButton("Open", [] {});
        auto column = f.Column();
        column->addChild(anchor);
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
        window.setRootWidget(overlay);
        anchor->requestFocus();
    }
    std::shared_ptr<lumo::OverlayEntry> Shown() const {
        return overlay->entries.size() > 1 && !overlay->entries.back()->closing ? overlay->entries.back() : nullptr;
    }
    std::shared_ptr<lumo::Button> Button(const std::string& label) const {
        if (const auto entry = Shown())
            for (const auto& button : All<lumo::Button>(entry->content))
                if (button->label == label)
                    return button;
        return nullptr;
    }
    // Lets a closing dialog finish its transition.
    void Settle() {
        clock.advanceMs(400);
        window.renderFrame(nullptr);
        clock.advanceMs(400);
        window.renderFrame(nullptr);
    }
    void Key(int key) {
        window.dispatchKey(key, 0, true);
        window.dispatchKey(key, 0, false);
    }

    lumo::test::FakeFrameClock clock;
    PageFixture f;
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Button> anchor;
    std::shared_ptr<lumo::Overlay> overlay;
};

TEST(Modal, EscapeClosesAndGivesTheFocusBackEnterConfirms) {
    DialogWindow w;
    int confirmed = 0;
    w.f.page.Modal(
        w.anchor, "Title", "Words", nullptr, [&] { return ++confirmed, true; }, false, 380, false);
    ASSERT_TRUE(w.Shown());
    const auto cancel = w.Button("Cancel");
    ASSERT_TRUE(cancel);
    EXPECT_TRUE(cancel->hasFocus()) << "the focus starts on Cancel";
    w.Key(lumo::kKeyEscape);
    EXPECT_FALSE(w.Shown());
    EXPECT_EQ(confirmed, 0);
    w.Settle();
    EXPECT_EQ(w.overlay->entries.size(), 1u);
    EXPECT_TRUE(w.anchor->hasFocus());

    w.f.page.Modal(
        w.anchor, "Title", "", nullptr, [&] { return ++confirmed, true; }, false, 380, false);
    ASSERT_TRUE(w.Shown());
    w.Key(lumo::kKeyEnter);
    EXPECT_EQ(confirmed, 1);
    EXPECT_FALSE(w.Shown());
    w.Settle();
    EXPECT_TRUE(w.anchor->hasFocus());
}

TEST(Modal, ARefusedConfirmationKeepsItOpen) {
    DialogWindow w;
    int asked = 0;
    w.f.page.Modal(
        w.anchor, "Title", "", nullptr, [&] { return ++asked, false; }, false, 380, false);
    w.Button("Confirm")->interaction().onTap();
    w.Key(lumo::kKeyEnter);
    EXPECT_EQ(asked, 2);
    EXPECT_TRUE(w.Shown());
    w.Button("Cancel")->interaction().onTap();
    EXPECT_FALSE(w.Shown());
}

TEST(Modal, HeaderAndToneByFlags) {
    struct Flags {
        bool danger;
        bool iconHeader;
        lumo::Color tone;
    };
    for (const Flags& c :
         {Flags{true, true, lumo::Color::fromRgb(0xEF4444)}, Flags{false, false, lumo::Color::fromRgb(0x8B5CF6)}}) {
        DialogWindow w;
        w.f.page.Modal(
            w.anchor, "Title", "", nullptr, [] { return true; }, c.danger, 416, c.iconHeader);
        const auto content = w.Shown()->content;
        const auto glyphs = All<SettingsGlyph>(content);
        ASSERT_EQ(glyphs.size(), c.iconHeader ? 1u : 0u);
        if (c.iconHeader)
            EXPECT_EQ(glyphs[0]->kind, c.danger ? 4 : 3);
        EXPECT_EQ(All<IconButton>(content).size(), c.iconHeader ? 0u : 1u) << "a close button without the icon";
        EXPECT_EQ(w.Button("Confirm")->background.rgba, c.tone);
        const auto dialogs = All<lumo::Dialog>(content);
        ASSERT_EQ(dialogs.size(), 1u);
    }
}

TEST(Confirm, RunsTheActionOnceConfirmed) {
    DialogWindow w;
    int runs = 0;
    w.f.page.Confirm(w.anchor, "Reset?", "All of it", [&] { ++runs; });
    w.Button("Cancel")->interaction().onTap();
    EXPECT_EQ(runs, 0);
    w.f.page.Confirm(w.anchor, "Reset?", "All of it", [&] { ++runs; });
    EXPECT_EQ(All<SettingsGlyph>(w.Shown()->content).size(), 1u);
    w.Button("Confirm")->interaction().onTap();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(w.Shown());
}

}  // namespace
}  // namespace quorv::settings
