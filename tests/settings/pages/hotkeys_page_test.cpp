#include "settings/pages/hotkeys_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

struct HotkeysBuild {
    HotkeysBuild() { f.page.language = json::array({test::EnglishTable()}); }
    std::shared_ptr<lumo::Column> Build() {
        column = f.Column();
        BuildHotkeys(f.page, column);
        return column;
    }
    std::vector<std::shared_ptr<lumo::TextField>> KeyFields() const { return All<lumo::TextField>(column); }
    std::vector<std::string> VisibleStatus() const {
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < f.Config()["hotkey_list"].size(); ++i) {
            const auto label = f.page.draft->hotkeyLabels.at("hotkey/" + std::to_string(i)).lock();
            shown.push_back(label && label->isVisible() ? label->text() : "");
        }
        return shown;
    }
    std::shared_ptr<lumo::Button> ButtonLabelled(const std::string& label) const {
        for (const auto& b : All<lumo::Button>(column))
            if (b->label == label || b->semanticsRecord().label == label)
                return b;
        return nullptr;
    }

    mutable PageFixture f{"/hotkey_list"};
    std::shared_ptr<lumo::Column> column;
};

TEST(HotkeysPage, OneRowPerEntryWithItsControls) {
    HotkeysBuild h;
    auto& list = h.f.Config()["hotkey_list"];
    list[1].erase("enabled");
    list[2].erase("keys");
    h.Build();
    const std::size_t rows = list.size();
    const auto fields = h.KeyFields();
    ASSERT_EQ(fields.size(), rows);
    EXPECT_EQ(fields[0]->text, "Ctrl+F1");
    EXPECT_EQ(fields[2]->text, "") << "shows the placeholder";
    EXPECT_EQ(fields[2]->semanticsRecord().label, "e.g. Ctrl+Alt+A");
    const auto checks = All<lumo::Checkbox>(h.column);
    ASSERT_EQ(checks.size(), rows);
    EXPECT_TRUE(checks[1]->checked) << "a missing enabled shows checked";
    EXPECT_EQ(h.f.page.draft->hotkeyLabels.size(), rows);
    std::size_t pickers = 0;
    for (const auto& w : All<lumo::Widget>(h.column))
        pickers += w->semanticsRecord().label == "Action";
    EXPECT_EQ(pickers, rows);
    EXPECT_TRUE(h.ButtonLabelled("Add Hotkey"));
}

TEST(HotkeysPage, TheRegistrationReportShowsUnderItsRowOnly) {
    HotkeysBuild h;
    h.f.page.state["hotkey_registration"] =
        json::array({{{"state", "ok"}}, {{"state", "register_failed"}}, {{"state", "parse_failed"}}});
    h.Build();
    auto status = h.VisibleStatus();
    EXPECT_EQ(status[0], "");
    EXPECT_EQ(status[1], "Registration failed");
    EXPECT_EQ(status[2], "Shortcut format is not supported");
    for (std::size_t i = 3; i < status.size(); ++i)
        EXPECT_EQ(status[i], "") << "no report element";

    h.f.page.state["hotkey_registration"] = json::array({json::object(), {{"state", "missing_action"}}});
    h.Build();
    status = h.VisibleStatus();
    EXPECT_EQ(status[1], "No action selected");
    EXPECT_EQ(status[2], "");

    // The same report kept as a whole message of its own type.
    h.f.page.state["hotkey_registration"] = {
        {"type", "hotkey_registration"},
        {"hotkey_registration", json::array({json::object(), json::object(), {{"state", "parse_failed"}}})}};
    h.Build();
    EXPECT_EQ(h.VisibleStatus()[2], "Shortcut format is not supported");
}

TEST(HotkeysPage, EditsWriteTheDraftAndPost) {
    HotkeysBuild h;
    h.Build();
    test::TypeInto(*h.KeyFields()[0], "Ctrl+Alt+Y");
    EXPECT_EQ(h.f.Config()["hotkey_list"][0]["keys"], "Ctrl+Alt+Y");
    EXPECT_TRUE(h.f.posted->empty()) << "typing saves nothing";
    All<lumo::Checkbox>(h.column)[0]->onChanged(false);
    EXPECT_EQ(h.f.Config()["hotkey_list"][0]["enabled"], false);
    EXPECT_EQ(h.f.Actions(), std::vector<std::string>{"draft_changed"});
}

TEST(HotkeysPage, EnterAndFocusPostTheEditingFlagAndTheDraft) {
    lumo::test::FakeFrameClock clock;
    HotkeysBuild h;
    h.Build();
    lumo::HeadlessWindow window;
    window.onSizeChanged(1000, 1600);
    window.setWindowActive(true);
    window.setRootWidget(lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(h.column)}));
    window.renderFrame(nullptr);
    const auto field = h.KeyFields()[1];
    field->requestFocus();
    ASSERT_EQ(h.f.Actions(), std::vector<std::string>{"hotkey_editing"});
    EXPECT_EQ(h.f.LastPosted<HotkeyEditing>().enabled, true);
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    window.dispatchChar('\r');
    window.dispatchKey(lumo::kKeyEnter, 0, false);
    EXPECT_EQ(h.f.Actions(),
              (std::vector<std::string>{"hotkey_editing", "draft_changed", "hotkey_editing", "draft_changed"}));
    EXPECT_EQ(std::get<HotkeyEditing>((*h.f.posted)[2]).enabled, false);
}

TEST(HotkeysPage, DeleteAndAddChangeTheListAndRebuild) {
    HotkeysBuild h;
    auto& list = h.f.Config()["hotkey_list"];
    list = json::array({{{"action", "copy"}, {"enabled", true}, {"keys", "Ctrl+1"}}});
    h.Build();
    h.ButtonLabelled("Delete")->interaction().onTap();
    EXPECT_TRUE(h.f.Config()["hotkey_list"].empty());
    EXPECT_EQ(h.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    h.Build();
    EXPECT_EQ(h.column->children.size(), 2u) << "the hint and the add button";

    h.f.posted->clear();
    h.ButtonLabelled("Add Hotkey")->interaction().onTap();
    EXPECT_EQ(h.f.Config()["hotkey_list"], json::array({{{"enabled", true}, {"keys", ""}, {"action", "copy"}}}));
    EXPECT_EQ(h.f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
}

}  // namespace
}  // namespace quorv::settings
