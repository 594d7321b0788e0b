#include "settings/framework/settings_shell.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/navigation_table.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/window_chrome.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::shared_ptr<lumo::Column> PageColumn(const std::shared_ptr<lumo::Widget>& root) {
    for (const auto& column : All<lumo::Column>(root))
        if (column->semanticsRecord().label == "settings-page-content")
            return column;
    return nullptr;
}

std::vector<std::string> Texts(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::string> texts;
    for (const auto& text : All<lumo::Text>(root))
        texts.push_back(text->text());
    return texts;
}

// Searches the tree and the contents of its overlay entries (dialogs).
std::shared_ptr<lumo::Button> ButtonLabelled(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    if (label.empty())
        return nullptr;
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == label)
            return button;
    for (const auto& overlay : All<lumo::Overlay>(root))
        for (const auto& entry : overlay->entries)
            if (entry->content && entry->content != root)
                if (auto found = ButtonLabelled(entry->content, label))
                    return found;
    return nullptr;
}

// Items of the navigation column in table order.
std::vector<std::shared_ptr<lumo::InteractionContainer>> NavigationItems(const std::shared_ptr<lumo::Widget>& root) {
    return All<lumo::InteractionContainer>(root);
}

PageRouter Router() {
    PageRouter router;
    router.pages["general"] = [](const Page& page, const std::shared_ptr<lumo::Column>& column) {
        column->addChild(page.Label("general body", 14));
    };
    router.pages["actions"] = [](const Page& page, const std::shared_ptr<lumo::Column>& column) {
        column->addChild(page.Label("actions body " + page.path, 14));
    };
    router.pages["input_stats"] = [](const Page& page, const std::shared_ptr<lumo::Column>& column) {
        page.Section(column, "");
    };
    router.pages["gesture"] = [](const Page& page, const std::shared_ptr<lumo::Column>& column) {
        column->addChild(page.Label("half built", 14));
        // A strict read (the controls read without throwing): a value of another type stops the page.
        static_cast<void>(ReadAs<bool>(page.draft->config, "/gesture/show_trail"));
        page.Toggle(column, "/gesture/show_trail", "a", "b");
    };
    return router;
}

TEST(NavEntries, SixteenPagesInFourGroups) {
    const auto& entries = NavEntries();
    ASSERT_EQ(entries.size(), 16u);
    int groups = 0;
    for (const auto& e : entries)
        groups += e.groupKey.empty() ? 0 : 1;
    EXPECT_EQ(groups, 4);
    EXPECT_EQ(PageIdOf("/actions/3"), "actions");
    EXPECT_EQ(PageIdOf("/general"), "general");
    EXPECT_EQ(PageIdOf("/"), "");
}

TEST(BuildShell, HeaderResetBackAndSaveByPath) {
    struct Case {
        const char* path;
        const char* selected;  // label of the selected item ("" none)
        bool header;
        const char* reset;  // the reset button's text
        const char* back;   // the back button's target ("" none)
        bool save;
    };
    const Case cases[] = {
        {"/general", "General", true, "Reset to Default", "", false},
        {"/actions/3", "Action Library", true, "Reset to Default", "/actions", false},
        {"/language", "Language Editor", false, "", "", false},
        {"/match_custom", "App Rules", false, "", "", false},
        {"/match_global", "Global Rules", true, "Reset to Default", "", false},
        {"/input_stats", "Input Stats", true, "Reset Today", "", false},
        {"/ocr", "", true, "Reset to Default", "", true},
    };
    for (const Case& c : cases) {
        PageFixture f(c.path);
        const auto root = BuildShell(f.page, "", Router());
        const auto items = NavigationItems(root);
        ASSERT_EQ(items.size(), 16u) << c.path;
        int selected = 0;
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (items[i]->boxStyle().decoration.borderWidth > 0) {
                ++selected;
                EXPECT_EQ(items[i]->semanticsRecord().label, c.selected) << c.path;
            }
        }
        EXPECT_EQ(selected, *c.selected ? 1 : 0) << c.path;
        const auto column = PageColumn(root);
        ASSERT_TRUE(column) << c.path;
        const bool reset = ButtonLabelled(root, "Reset to Default") || ButtonLabelled(root, "Reset Today");
        EXPECT_EQ(reset, c.header) << c.path;
        if (c.header)
            EXPECT_TRUE(ButtonLabelled(root, c.reset)) << c.path;
        const auto back = ButtonLabelled(root, "Back");
        ASSERT_EQ(back != nullptr, *c.back != 0) << c.path;
        if (back) {
            back->interaction().onTap();
            EXPECT_EQ(f.posted->back(), SettingsCommand(NavigateTo{c.back}));
        }
        EXPECT_EQ(ButtonLabelled(root, "Save") != nullptr, c.save) << c.path;
        if (c.save) {
            ButtonLabelled(root, "Save")->interaction().onTap();
            EXPECT_EQ(f.posted->back(), SettingsCommand(SaveNow{}));
        }
    }
}

TEST(BuildShell, ResetAsksFirstThenPostsTheSection) {
    for (const auto& [path, reset, expected] :
         {std::tuple{"/general", "Reset to Default", NativeCommand{ResetSection{"general"}}},
          std::tuple{"/input_stats", "Reset Today", NativeCommand{ResetInputStatsToday{}}}}) {
        PageFixture f(path);
        lumo::HeadlessWindow window;
        window.onSizeChanged(1240, 860);
        window.setRootWidget(BuildShell(f.page, "", Router()));
        const auto button = ButtonLabelled(window.root, reset);
        ASSERT_TRUE(button) << path;
        button->interaction().onTap();
        EXPECT_TRUE(f.posted->empty()) << "nothing before the confirmation";
        const auto confirm = ButtonLabelled(window.root, "Confirm");
        ASSERT_TRUE(confirm) << path;
        confirm->interaction().onTap();
        ASSERT_EQ(f.posted->size(), 1u) << path;
        EXPECT_EQ(f.posted->back(), SettingsCommand(expected));
    }
}

TEST(BuildShell, StatisticsHeaderMovesIntoTheFirstCard) {
    PageFixture f("/input_stats");
    const auto column = PageColumn(BuildShell(f.page, "", Router()));
    ASSERT_EQ(column->children.size(), 1u);
    const auto inner = std::dynamic_pointer_cast<lumo::Column>(column->children[0]->child());
    ASSERT_TRUE(inner);
    ASSERT_FALSE(inner->children.empty());
    EXPECT_TRUE(ButtonLabelled(inner->children[0], "Reset Today"));
}

TEST(BuildShell, NavigationByTapAndByEnterOrSpace) {
    PageFixture f("/general");
    lumo::HeadlessWindow window;
    window.onSizeChanged(1240, 860);
    window.setWindowActive(true);
    window.setRootWidget(BuildShell(f.page, "", Router()));
    const auto items = NavigationItems(window.root);
    items[3]->interaction().onTap();
    EXPECT_EQ(f.posted->back(), SettingsCommand(NavigateTo{"/gesture"}));
    f.posted->clear();
    items[15]->requestFocus();
    for (const int key : {lumo::kKeyEscape, lumo::kKeyEnter, lumo::kKeySpace}) {
        window.dispatchKey(key, 0, true);
        window.dispatchKey(key, 0, false);
    }
    ASSERT_EQ(f.posted->size(), 2u) << "Enter and Space navigate, Escape does not";
    for (const auto& m : *f.posted)
        EXPECT_EQ(m, SettingsCommand(NavigateTo{"/language"}));
}

TEST(BuildShell, ScrollPositionsAndEntrancePerPath) {
    PageFixture f("/general");
    auto entrance = [&] { return All<PageEntrance>(BuildShell(f.page, "", Router())).at(0)->animate; };
    EXPECT_TRUE(entrance()) << "the first build shows a new page";
    EXPECT_FALSE(entrance()) << "a rebuild of the same path";
    f.page.path = "/hotkey_list";
    EXPECT_TRUE(entrance());
    f.page.path = "/general";
    EXPECT_TRUE(entrance());
    const auto views = All<lumo::SingleChildScrollView>(BuildShell(f.page, "", Router()));
    ASSERT_EQ(views.size(), 2u);
    EXPECT_EQ(views[0]->controller, ScrollControllerFor(*f.page.draft, "navigation"));
    EXPECT_EQ(views[1]->controller, ScrollControllerFor(*f.page.draft, "/general"));
}

TEST(BuildPage, AFailingPageLeavesItsErrorAndTheShellWorks) {
    PageFixture f("/gesture");
    f.Config()["gesture"]["show_trail"] = 1;  // a hand-edited file
    const auto root = BuildShell(f.page, "", Router());
    const auto column = PageColumn(root);
    ASSERT_TRUE(column);
    const auto texts = Texts(column);
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "half built"), 0) << "the half-built page is taken away";
    EXPECT_NE(texts.back().find("type must be boolean"), std::string::npos) << texts.back();
    EXPECT_TRUE(ButtonLabelled(root, "Reset to Default")) << "the page's reset still works";
    EXPECT_EQ(NavigationItems(root).size(), 16u);
}

TEST(WithTitleBar, WindowStateDropsAndRestoresTheFrame) {
    PageFixture f("/general");
    f.page.state["window_state"] = {{"maximized", true}};
    const auto root = BuildShell(f.page, "", Router());
    const auto frame = std::dynamic_pointer_cast<WindowFrame>(root);
    ASSERT_TRUE(frame);
    const auto panel = All<SettingsPanel>(root).at(0);
    const auto maximize = All<MaximizeButton>(root).at(0);
    EXPECT_TRUE(frame->maximized) << "the kept state applies during the build";
    EXPECT_EQ(panel->effectiveRadius(), 0.0f);
    EXPECT_TRUE(maximize->maximized);
    ApplyUpdate(*f.page.draft, WindowStateChanged{false});
    EXPECT_FALSE(frame->maximized);
    EXPECT_EQ(frame->layoutBox().computedPadding(lumo::LayoutEdge::Left), 0.0f);  // before layout
    frame->layout(1240, 860);
    EXPECT_EQ(frame->layoutBox().computedPadding(lumo::LayoutEdge::Left), 16.0f);
    EXPECT_EQ(panel->effectiveRadius(), 12.0f);
    EXPECT_FALSE(maximize->maximized);
    EXPECT_EQ(Texts(root).front(), "Quorv \xE2\x80\x94 Settings");

    auto buttons = All<lumo::Button>(All<lumo::Row>(root).at(0));
    ASSERT_GE(buttons.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i)
        buttons[buttons.size() - 3 + i]->interaction().onTap();
    const std::vector<std::string> expected = {"window_minimize", "window_maximize", "window_close"};
    EXPECT_EQ(f.Actions(), expected);
}

TEST(PageEntrance, ChildrenFollowThirtyMillisecondsApart) {
    PageFixture f;
    auto column = f.Column();
    for (int i = 0; i < 14; ++i)
        column->addChild(lumo::Container::create());
    PageEntrance entrance(true, column, 2);
    entrance.Apply(0);
    EXPECT_EQ(column->children[0]->boxStyle().opacity, 0.0f);
    entrance.Apply(220);
    EXPECT_EQ(column->children[0]->boxStyle().opacity, 1.0f) << "the header comes at once";
    EXPECT_EQ(column->children[1]->transform().translationY, 0.0f);
    EXPECT_LT(column->children[2]->boxStyle().opacity, 1.0f);
    entrance.Apply(20 + 30 * 7);
    EXPECT_EQ(column->children[9]->boxStyle().opacity, 0.0f) << "the eighth page child starts at 230 ms";
    EXPECT_EQ(column->children[13]->boxStyle().opacity, 0.0f) << "and so do all after it";
    entrance.Apply(450);
    for (const auto& child : column->children) {
        EXPECT_EQ(child->boxStyle().opacity, 1.0f);
        EXPECT_EQ(child->transform().scaleX, 1.0f);
    }
}

}  // namespace
}  // namespace quorv::settings
