#include "settings/pages/action_picker.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

// A window whose root is an overlay over a column holding one picker for the first hotkey's action.
struct PickerWindow {
    explicit PickerWindow(const std::string& value = "copy", bool withTitles = true) {
        if (withTitles)
            f.page.language = json::array({test::EnglishTable()});
        f.Config()["hotkey_list"][0]["action"] = value;
        window.onSizeChanged(900, 1400);
        face = f.page.ActionPicker("/hotkey_list/0/action", [this] { ++changes; });
        auto column = f.Column();
        column->addChild(face);
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
        window.setRootWidget(overlay);
        window.renderFrame(nullptr);
    }
    std::string FaceText() const { return All<lumo::Text>(face).at(0)->text(); }
    std::shared_ptr<lumo::OverlayEntry> List() const {
        return overlay->entries.size() > 1 && !overlay->entries.back()->closing ? overlay->entries.back() : nullptr;
    }
    bool Open() {
        face->interaction().onTap();
        window.renderFrame(nullptr);
        return List() != nullptr;
    }
    // The rows of the open list, by accessibility label (the action's title), in list order.
    std::vector<std::shared_ptr<lumo::InteractionContainer>> Rows() const {
        return All<lumo::InteractionContainer>(List()->content);
    }
    std::shared_ptr<lumo::InteractionContainer> Row(const std::string& title) const {
        for (const auto& row : Rows())
            if (row->semanticsRecord().label == title)
                return row;
        return nullptr;
    }
    // The texts of the size-11 group headers, visible ones only when asked.
    std::vector<std::string> Headers(bool visibleOnly) const {
        std::vector<std::string> headers;
        for (const auto& text : All<lumo::Text>(List()->content))
            if (text->fontSize() == 11 && (!visibleOnly || text->isVisible()))
                headers.push_back(text->text());
        return headers;
    }
    void Search(const std::string& query) const { test::TypeInto(*All<lumo::TextField>(List()->content).at(0), query); }
    static bool HasCheck(const std::shared_ptr<lumo::Widget>& row) {
        for (const auto& text : All<lumo::Text>(row))
            if (text->text() == "\xE2\x9C\x93")
                return true;
        return false;
    }

    lumo::test::FakeFrameClock clock;
    PageFixture f{"/hotkey_list"};
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Widget> face;
    std::shared_ptr<lumo::Overlay> overlay;
    int changes = 0;
};

TEST(ActionPickerFace, ShowsTheTitleOfTheChosenAction) {
    struct {
        const char* value;
        bool titles;
        const char* shown;
    } cases[] = {
        {"none", true, "None"},
        {"copy", true, "Copy"},
        {"no_such_action", true, "no_such_action"},
        {"copy", false, "copy"},  // a language list without an "actions" table
    };
    for (const auto& c : cases) {
        PickerWindow w(c.value, c.titles);
        EXPECT_EQ(w.FaceText(), c.shown) << c.value;
        EXPECT_EQ(w.face->semanticsRecord().label, "Action");
    }
}

// A hand-edited file may hold anything where an action's name belongs: the face then shows no action.
TEST(ActionPickerFace, AMissingOrNonTextValueShowsNone) {
    PageFixture f;
    for (const char* path : {"/hotkey_list/0/nothing", "/hotkey_list/0/enabled"}) {
        const auto face = f.page.ActionPicker(path, {});
        EXPECT_EQ(All<lumo::Text>(face).at(0)->text(), "None") << path;
    }
}

TEST(ActionPickerList, NoneFirstThenEveryActionUnderItsGroup) {
    PickerWindow w("none");
    ASSERT_TRUE(w.Open());
    const auto rows = w.Rows();
    ASSERT_EQ(rows.size(), 84u) << "none and the 83 default actions";
    EXPECT_EQ(rows[0]->semanticsRecord().label, "None");
    EXPECT_TRUE(PickerWindow::HasCheck(rows[0]));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_FALSE(PickerWindow::HasCheck(rows[i])) << i;
    EXPECT_EQ(w.Headers(false),
              (std::vector<std::string>{"Editing & input", "Browser", "Windows", "Capture & images", "Text", "System",
                                        "Tools", "Quorv controls", "Reminders", "Custom"}));
}

TEST(ActionPickerList, MarksOnlyTheChosenActionAndNothingForAnUnknownName) {
    PickerWindow w("copy");
    ASSERT_TRUE(w.Open());
    for (const auto& row : w.Rows())
        EXPECT_EQ(PickerWindow::HasCheck(row), row->semanticsRecord().label == "Copy") << row->semanticsRecord().label;

    PickerWindow unknown("no_such_action");
    ASSERT_TRUE(unknown.Open());
    for (const auto& row : unknown.Rows())
        EXPECT_FALSE(PickerWindow::HasCheck(row)) << row->semanticsRecord().label;
}

TEST(ActionPickerList, SearchLowersAsciiAndKeepsHeadersOfMatchingGroups) {
    PickerWindow w;
    ASSERT_TRUE(w.Open());
    w.Search("COPY");
    ASSERT_TRUE(w.Row("Copy"));
    EXPECT_TRUE(w.Row("Copy")->isVisible());
    EXPECT_FALSE(w.Row("Paste")->isVisible());
    EXPECT_FALSE(w.Row("None")->isVisible());
    EXPECT_EQ(w.Headers(true), std::vector<std::string>{"Editing & input"});

    w.Search("browser");
    const auto headers = w.Headers(true);
    EXPECT_EQ(headers, std::vector<std::string>{"Browser"});
    std::size_t visible = 0;
    for (const auto& row : w.Rows())
        visible += row->isVisible() ? 1 : 0;
    std::size_t browserActions = 0;
    for (const auto& action : w.f.Config()["actions"])
        browserActions += action.value("group", "") == "browser" ? 1 : 0;
    EXPECT_EQ(visible, browserActions) << "every row of the group ends with its title";

    w.Search("");
    for (const auto& row : w.Rows())
        EXPECT_TRUE(row->isVisible());
}

TEST(ActionPickerList, APickWritesPostsCallsBackAndCloses) {
    PickerWindow w("copy");
    ASSERT_TRUE(w.Open());
    const auto paste = w.Row("Paste");
    ASSERT_TRUE(paste);
    lumo::KeyEvent enter(lumo::kEventKeyDown, lumo::kKeyEnter);
    paste->interaction().onKey(enter);
    EXPECT_EQ(w.f.Config()["hotkey_list"][0]["action"], "paste");
    EXPECT_EQ(w.FaceText(), "Paste");
    EXPECT_EQ(w.f.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_EQ(w.f.LastPosted<DraftChanged>().edits, (std::vector<DraftEdit>{{"/hotkey_list/0/action", "paste"}}))
        << "written before posting";
    EXPECT_EQ(w.changes, 1);
    EXPECT_FALSE(w.List()) << "dismissed";

    ASSERT_TRUE(w.Open());
    w.Row("Paste")->interaction().onTap();
    EXPECT_EQ(w.f.Actions(), (std::vector<std::string>{"draft_changed", "draft_changed"}))
        << "the same pick again still posts";
    EXPECT_EQ(w.changes, 2);
}

TEST(ActionPickerList, EachOpeningReadsTheDraftAgain) {
    PickerWindow w;
    std::size_t before = 1;  // the none row
    for (const auto& action : w.f.Config()["actions"]) {
        const std::string group = action.value("group", "");
        before += group == "editing" || group == "browser" ? 1 : 0;
    }
    w.f.Config()["actions"].push_back({{"name", "late_one"}, {"group", "browser"}, {"script", ""}});
    ASSERT_TRUE(w.Open());
    const auto rows = w.Rows();
    ASSERT_EQ(rows.size(), 85u);
    EXPECT_EQ(rows[before]->semanticsRecord().label, "late_one")
        << "a late browser action joins the first browser group";
    EXPECT_EQ(w.Headers(false).size(), 10u);
}

TEST(ActionGrouping, GroupsInOrderOfFirstAppearance) {
    const json actions = json::array({
        {{"name", "a"}, {"group", "browser"}},
        {{"name", "b"}, {"group", ""}},
        {{"name", "c"}},
        {{"name", "d"}, {"group", "browser"}},
        {{"name", "e"}, {"group", "mine"}},
    });
    const auto groups = GroupActions(actions);
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].name, "browser");
    EXPECT_EQ(groups[0].indices, (std::vector<std::size_t>{0, 3}));
    EXPECT_EQ(groups[1].name, "custom");
    EXPECT_EQ(groups[1].indices, (std::vector<std::size_t>{1, 2}));
    EXPECT_EQ(groups[2].name, "mine");
    EXPECT_TRUE(GroupActions(json()).empty());
}

TEST(ActionGrouping, GroupTitles) {
    PageFixture f;
    const std::pair<const char*, const char*> cases[] = {
        {"custom", "Custom"},           {"", "Custom"},
        {"editing", "Editing & input"}, {"quorv", "Quorv controls"},
        {"reminders", "Reminders"},     {"My Group", "My Group"},
    };
    for (const auto& [group, title] : cases)
        EXPECT_EQ(ActionGroupLabel(f.page, group), title) << group;
}

}  // namespace
}  // namespace quorv::settings
