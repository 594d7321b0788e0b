#include "settings/pages/actions_page.h"

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/action_drop_grid.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

struct ActionsPageBuild {
    explicit ActionsPageBuild(const std::string& path = "/actions") : f(path) {
        f.page.language = json::array({test::EnglishTable()});
    }
    std::shared_ptr<lumo::Column> Build() {
        column = f.Column();
        BuildActions(f.page, column);
        return column;
    }
    // The group titles, one per drop grid, in page order.
    std::vector<std::string> Groups() const {
        std::vector<std::string> titles;
        for (const auto& grid : All<ActionDropGrid>(column)) {
            const auto inner = std::dynamic_pointer_cast<lumo::Column>(grid->parent());
            titles.push_back(All<lumo::Text>(inner->children.at(0)).at(0)->text());
        }
        return titles;
    }
    std::vector<std::shared_ptr<lumo::Button>> AddButtons() const {
        std::vector<std::shared_ptr<lumo::Button>> buttons;
        for (const auto& button : All<lumo::Button>(column))
            if (button->label == "+  Add Action")
                buttons.push_back(button);
        return buttons;
    }
    std::shared_ptr<lumo::InteractionContainer> Card(const std::string& title) const {
        for (const auto& card : All<lumo::InteractionContainer>(column))
            if (card->semanticsRecord().label == title)
                return card;
        return nullptr;
    }
    std::vector<std::string> VisibleCards() const {
        std::vector<std::string> names;
        for (const auto& drag : All<lumo::Draggable>(column))
            if (drag->isVisible())
                names.push_back(drag->child()->semanticsRecord().label);
        return names;
    }

    PageFixture f;
    std::shared_ptr<lumo::Column> column;
};

TEST(ActionsPage, DefaultGroupsInOrderWithCustomLast) {
    ActionsPageBuild p;
    p.Build();
    EXPECT_EQ(p.Groups(), (std::vector<std::string>{"Editing & input", "Browser", "Windows", "Capture & images", "Text",
                                                    "System", "Tools", "Quorv controls", "Reminders", "Custom"}));
    EXPECT_EQ(All<lumo::Draggable>(p.column).size(), 83u);
    EXPECT_EQ(p.AddButtons().size(), 10u);
    const auto copy = p.Card("Copy");
    ASSERT_TRUE(copy);
    std::vector<std::string> texts;
    for (const auto& text : All<lumo::Text>(copy))
        texts.push_back(text->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Copy", "copy", "quorv.keyboard.send('Ctrl+C')"}));
}

TEST(ActionsPage, TheCustomGroupAlwaysExistsAndAnEmptyGroupHasAFullWidthAddButton) {
    ActionsPageBuild p;
    auto& actions = p.f.Config()["actions"];
    for (auto it = actions.begin(); it != actions.end();)
        it = it->value("group", "custom") == "custom" || it->value("group", "") == "" ? actions.erase(it) : it + 1;
    p.Build();
    ASSERT_EQ(p.Groups().back(), "Custom");
    const auto add = p.AddButtons().back();
    EXPECT_EQ(add->layoutBox().height().value, 56.0f);
    const auto grid = All<ActionDropGrid>(p.column).back();
    EXPECT_TRUE(grid->entries.empty());
    EXPECT_EQ(grid->endIndex, actions.size());
    EXPECT_EQ(grid->addAnchor.lock(), add);
    EXPECT_EQ(add->parent(), grid->child()) << "fills the empty grid";

    ActionsPageBuild q;
    q.f.Config()["actions"][0]["group"] = "";
    q.Build();
    EXPECT_EQ(q.Groups().front(), "Custom") << "an empty group name is the custom group";
}

TEST(ActionsPage, AddProposesAFreeNameAndOpensTheEditorForANewAction) {
    ActionsPageBuild p;
    auto& actions = p.f.Config()["actions"];
    actions.push_back({{"name", "new_action"}, {"group", "custom"}, {"script", ""}});
    actions.push_back({{"name", "new_action_1"}, {"group", "custom"}, {"script", ""}});
    p.Build();
    const auto before = actions;
    const auto serial = p.f.page.draft->editorSerial;
    p.f.page.draft->runError = "old";
    p.AddButtons().at(1)->interaction().onTap();  // the browser group
    const Draft& draft = *p.f.page.draft;
    EXPECT_EQ(draft.editIndex, -1);
    EXPECT_EQ(draft.editAction,
              (json{{"name", "new_action_2"}, {"group", "browser"}, {"script", "quorv.keyboard.send('Ctrl+C')"}}));
    EXPECT_EQ(draft.editorSerial, serial + 1);
    EXPECT_TRUE(draft.runError.empty());
    EXPECT_EQ(p.f.Actions(), std::vector<std::string>{"refresh_native"});
    EXPECT_EQ(p.f.Config()["actions"], before) << "joins the list only when saved";

    EXPECT_EQ(FreeActionName(json::array()), "new_action");
    EXPECT_EQ(FreeActionName(json::array({{{"name", "new_action"}}})), "new_action_1");
}

TEST(ActionsPage, ACardOpensItsActionInTheEditor) {
    ActionsPageBuild p;
    p.Build();
    p.Card("Copy")->interaction().onTap();
    const Draft& draft = *p.f.page.draft;
    ASSERT_GE(draft.editIndex, 0);
    EXPECT_EQ(draft.editAction, p.f.Config()["actions"][static_cast<std::size_t>(draft.editIndex)]);
    EXPECT_EQ(draft.editAction["name"], "copy");
    EXPECT_EQ(draft.editorSerial, 1u);
    EXPECT_EQ(p.f.Actions(), std::vector<std::string>{"refresh_native"});
}

TEST(ActionsPage, SearchHidesCardsKeepsGroupsAndSurvivesARebuild) {
    ActionsPageBuild p;
    p.Build();
    test::TypeInto(*All<lumo::TextField>(p.column).at(0), "COPY");
    const auto shown = p.VisibleCards();
    EXPECT_FALSE(shown.empty());
    for (const auto& title : shown) {
        std::string lowered = title;
        for (auto& c : lowered)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        EXPECT_NE(lowered.find("copy"), std::string::npos) << title << " (titles of the default actions say copy)";
    }
    EXPECT_EQ(p.Groups().size(), 10u);
    EXPECT_EQ(p.f.page.draft->texts["action_search"], "COPY");

    p.Build();
    EXPECT_EQ(All<lumo::TextField>(p.column).at(0)->text, "COPY");
    EXPECT_EQ(p.VisibleCards(), shown) << "applied to the new cards at once";

    test::TypeInto(*All<lumo::TextField>(p.column).at(0), "browser");
    std::size_t browser = 0;
    for (const auto& a : p.f.Config()["actions"])
        browser += a.value("group", "") == "browser";
    EXPECT_EQ(p.VisibleCards().size(), browser) << "the group title is part of every card's text";
}

TEST(ActionsPage, TheDeleteButtonShowsWhileTheCardIsHoveredOrFocused) {
    ActionsPageBuild p;
    p.Build();
    const auto card = p.Card("Copy");
    const auto remove = All<IconButton>(card).at(0);
    EXPECT_EQ(remove->boxStyle().opacity, 0.0f);
    card->interaction().onHover(true);
    EXPECT_EQ(remove->boxStyle().opacity, 1.0f);
    card->interaction().onFocusChange(true);
    card->interaction().onHover(false);
    EXPECT_EQ(remove->boxStyle().opacity, 1.0f);
    remove->interaction().onFocusChange(true);
    card->interaction().onFocusChange(false);
    EXPECT_EQ(remove->boxStyle().opacity, 1.0f) << "the focus moved from the card to its button";
    remove->interaction().onFocusChange(false);
    EXPECT_EQ(remove->boxStyle().opacity, 0.0f);
}

TEST(ActionsPage, DeleteAsksFirstAndPostsTheIndexOnlyWhenConfirmed) {
    lumo::test::FakeFrameClock clock;
    ActionsPageBuild p;
    p.Build();
    lumo::HeadlessWindow window;
    window.onSizeChanged(1200, 900);
    window.setWindowActive(true);
    auto overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(p.column)});
    window.setRootWidget(overlay);
    window.renderFrame(nullptr);
    auto confirmButton = [&overlay](const std::string& label) -> std::shared_ptr<lumo::Button> {
        if (overlay->entries.size() < 2 || overlay->entries.back()->closing)
            return nullptr;
        for (const auto& b : All<lumo::Button>(overlay->entries.back()->content))
            if (b->label == label)
                return b;
        return nullptr;
    };
    const auto remove = All<IconButton>(p.Card("Paste")).at(0);
    remove->interaction().onTap();
    ASSERT_TRUE(confirmButton("Cancel"));
    confirmButton("Cancel")->interaction().onTap();
    EXPECT_TRUE(p.f.posted->empty());
    clock.advanceMs(500);
    window.renderFrame(nullptr);

    remove->interaction().onTap();
    ASSERT_TRUE(confirmButton("Confirm"));
    confirmButton("Confirm")->interaction().onTap();
    ASSERT_EQ(p.f.Actions(), std::vector<std::string>{"delete_action_native"});
    const auto index = static_cast<std::size_t>(p.f.LastPosted<DeleteAction>().index);
    EXPECT_EQ(p.f.Config()["actions"][index]["name"], "paste");
    EXPECT_EQ(p.f.Config()["actions"].size(), 83u) << "the host deletes";
}

TEST(ActionsPage, AnEditorPathShowsOnlyTheEditorOfAnExistingAction) {
    ActionsPageBuild p("/actions/3");
    p.Build();
    ASSERT_EQ(p.column->children.size(), 1u);
    const Draft& draft = *p.f.page.draft;
    EXPECT_EQ(draft.editIndex, 3);
    EXPECT_EQ(draft.editAction, p.f.Config()["actions"][3]);
    EXPECT_EQ(p.column->children[0]->layoutBox().height().value, 640.0f);
    EXPECT_TRUE(All<ActionDropGrid>(p.column).empty());
    const auto serial = draft.editorSerial;
    p.f.page.draft->editAction["script"] = "typed()";
    p.Build();
    EXPECT_EQ(draft.editorSerial, serial) << "reopening the same path keeps the edit";
    EXPECT_EQ(draft.editAction["script"], "typed()");
}

TEST(ActionsPage, AnEditorPathWithoutSuchAnActionShowsTheList) {
    for (const char* path :
         {"/actions/83", "/actions/99999999999", "/actions/x", "/actions/-1", "/actions/2x", "/actions/"}) {
        ActionsPageBuild p(path);
        const json before = p.f.Config();
        p.Build();
        EXPECT_EQ(All<ActionDropGrid>(p.column).size(), 10u) << path;
        EXPECT_EQ(p.f.page.draft->editIndex, kEditorClosed) << path;
        EXPECT_EQ(p.f.page.draft->editorSerial, 0u) << path;
        EXPECT_EQ(p.f.Config(), before) << path;
        EXPECT_TRUE(p.f.posted->empty()) << path;
    }
}

// Two cards share a row at every width, and a row's last card may stand alone at its left.
TEST(ActionsPage, TwoCardsPerRowAtNarrowAndWideWidths) {
    for (const int width : {640, 1000}) {
        test::PagesFixture f("/actions");
        f.Resize(width, 3000);
        f.Show();
        const auto grid = All<ActionDropGrid>(f.root).front();  // the editing group
        ASSERT_GE(grid->entries.size(), 3u);
        auto topLeft = [](std::size_t n, const ActionDropGrid& g) {
            return g.entries[n].card.lock()->localToGlobal({0, 0});
        };
        EXPECT_EQ(topLeft(0, *grid).y, topLeft(1, *grid).y) << width;
        EXPECT_GT(topLeft(1, *grid).x, topLeft(0, *grid).x) << width;
        EXPECT_GT(topLeft(2, *grid).y, topLeft(0, *grid).y) << width;
        EXPECT_EQ(topLeft(2, *grid).x, topLeft(0, *grid).x) << width;
    }
}

// The whole path of a drag on the page: a card dragged by the pointer onto another card's right half,
// then onto another group's empty grid; each drop rebuilds the page from the new list.
TEST(ActionsPage, DraggingCardsReordersAndRegroupsTheList) {
    test::PagesFixture f("/actions");
    json list = json::array();
    for (const char* name : {"a0", "a1", "a2", "a3", "a4", "a5"})
        list.push_back({{"name", name}, {"group", "editing"}, {"script", ""}});
    list.push_back({{"name", "b0"}, {"group", "browser"}, {"script", ""}});
    f.Config()["actions"] = list;
    f.Show();
    auto cardOf = [&f](const std::string& name) -> std::shared_ptr<lumo::Widget> {
        for (const auto& drag : All<lumo::Draggable>(f.root))
            if (drag->child()->semanticsRecord().label == name)
                return drag;
        return nullptr;
    };
    ASSERT_TRUE(cardOf("a2") && cardOf("a5"));
    const auto target = cardOf("a5");
    const lumo::Point onRightHalf =
        target->localToGlobal({target->frame().width * 0.9f, target->frame().height * 0.5f});
    f.Drag(*cardOf("a2"), *target, 0.5f, false);
    f.DragMoveTo(onRightHalf);
    f.DragRelease();
    auto names = [&f] {
        std::vector<std::string> out;
        for (const auto& a : f.Config()["actions"])
            out.push_back(a["name"].get<std::string>() + ":" + a["group"].get<std::string>());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"a0:editing", "a1:editing", "a3:editing", "a4:editing", "a5:editing",
                                                 "a2:editing", "b0:browser"}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    EXPECT_EQ(f.builds, 2) << "rebuilt from the new list";

    // The custom group is empty: its grid holds only the add button, and a drop there ends the list.
    const auto grid = All<ActionDropGrid>(f.root).back();
    ASSERT_TRUE(grid->entries.empty());
    f.Drag(*cardOf("a0"), *grid->addAnchor.lock(), 0.5f);
    EXPECT_EQ(names().back(), "a0:custom");
    EXPECT_EQ(f.Config()["actions"].size(), 7u);
}

}  // namespace
}  // namespace quorv::settings
