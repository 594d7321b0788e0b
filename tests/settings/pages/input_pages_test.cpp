// The global exclusion and find-mouse pages: builder calls over the Draft, with the fixture's defaults.
#include <gtest/gtest.h>

#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/find_mouse_page.h"
#include "settings/pages/global_block_page.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::shared_ptr<lumo::Switch> InputPagesSwitch(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& s : All<lumo::Switch>(root))
        if (s->semanticsRecord().label == label)
            return s;
    return nullptr;
}

std::shared_ptr<lumo::Text> InputPagesText(const std::shared_ptr<lumo::Widget>& root, const std::string& text) {
    for (const auto& t : All<lumo::Text>(root))
        if (t->text() == text)
            return t;
    return nullptr;
}

// Whether the widget and all its parents up to root are visible.
bool InputPagesShown(std::shared_ptr<lumo::Widget> widget, const std::shared_ptr<lumo::Widget>& root) {
    for (; widget && widget != root; widget = widget->parent())
        if (!widget->isVisible())
            return false;
    return true;
}

TEST(GlobalBlockPage, FullScreenExceptionsFollowTheSwitchWithoutARebuild) {
    PageFixture f("/global");
    f.Config()["global"]["ignore_fullscreen"] = false;
    f.Config()["global"]["fullscreen_allow"] = json::array({{{"type", "process"}, {"value", "notepad.exe"}}});
    auto column = f.Column();
    BuildGlobalBlock(f.page, column);
    EXPECT_EQ(column->children.size(), 2u) << "two cards";
    const auto exceptionsTitle = InputPagesText(column, "Full-screen Exceptions");
    const auto excludedDesc = InputPagesText(column, "Pause global features for matched apps or windows.");
    ASSERT_TRUE(exceptionsTitle && excludedDesc);
    EXPECT_FALSE(InputPagesShown(exceptionsTitle, column)) << "hidden while full-screen windows pause nothing";
    EXPECT_TRUE(InputPagesShown(excludedDesc, column)) << "the exclusion list shows whatever the switch says";
    EXPECT_EQ(f.Config()["global"]["fullscreen_allow"].size(), 1u) << "hidden rules stay in the configuration";

    const auto toggle = InputPagesSwitch(column, "Disable Global Features in Full Screen");
    ASSERT_TRUE(toggle);
    toggle->onChanged(true);
    EXPECT_TRUE(InputPagesShown(exceptionsTitle, column));
    EXPECT_EQ(f.Config()["global"]["ignore_fullscreen"], true);
    toggle->onChanged(false);
    EXPECT_FALSE(InputPagesShown(exceptionsTitle, column));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "draft_changed"})) << "no rebuild";
}

TEST(GlobalBlockPage, ShowsBothRuleLists) {
    PageFixture f("/global");
    f.Config()["global"]["fullscreen_allow"] = json::array({{{"type", "window"}, {"value", "Slides"}}});
    auto column = f.Column();
    BuildGlobalBlock(f.page, column);
    std::vector<std::string> values;
    for (const auto& field : All<lumo::TextField>(column))
        values.push_back(field->text);
    EXPECT_EQ(values, (std::vector<std::string>{"Slides", "cstrike.exe"}));
}

TEST(FindMousePage, SectionsTogglesAndTheNumberGrid) {
    PageFixture f("/find_mouse");
    auto column = f.Column();
    BuildFindMouse(f.page, column);
    EXPECT_EQ(column->children.size(), 3u);
    for (const char* label : {"Find Mouse", "Double Ctrl", "Shake Mouse"})
        EXPECT_TRUE(InputPagesSwitch(column, label)) << label;
    std::vector<std::string> fields;
    for (const auto& field : All<lumo::TextField>(column))
        fields.push_back(field->text);
    EXPECT_EQ(fields, (std::vector<std::string>{"#8b5cf6", "200", "400", "800", "7"}));
    // Title and colour at full width, then one wrapping row of the four numbers.
    const auto appearance = std::dynamic_pointer_cast<lumo::Column>(InputPagesText(column, "Appearance")->parent());
    ASSERT_TRUE(appearance);
    ASSERT_EQ(appearance->children.size(), 3u);
    const auto grid = std::dynamic_pointer_cast<lumo::Column>(appearance->children[2]);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->children.size(), 4u);
    EXPECT_TRUE(InputPagesText(grid, "Spotlight Size"));
    EXPECT_FALSE(InputPagesText(grid, "Spotlight Color"));

    // The triggers stay editable while the spotlight is off.
    InputPagesSwitch(column, "Find Mouse")->onChanged(false);
    EXPECT_TRUE(InputPagesSwitch(column, "Double Ctrl")->isEnabled());
    InputPagesSwitch(column, "Double Ctrl")->onChanged(false);
    EXPECT_EQ(f.Config()["find_mouse"]["ctrl_enabled"], false);
}

TEST(FindMousePage, EachNumberKeepsItsRange) {
    struct RangeCase {
        std::size_t field;  // index among the page's text fields
        const char* key;
        const char* text;
        bool accepted;
    };
    const RangeCase cases[] = {
        {1, "size", "0", false},
        {1, "size", "1", true},
        {1, "size", "2000", true},
        {1, "size", "2001", false},
        {2, "duration", "0", true},
        {2, "duration", "10001", false},
        {3, "hold_duration", "1", true},
        {3, "hold_duration", "0", false},
        {4, "shake_threshold", "1000", true},
        {4, "shake_threshold", "1001", false},
        {4, "shake_threshold", "abc", false},
    };
    for (const auto& c : cases) {
        PageFixture f("/find_mouse");
        auto column = f.Column();
        BuildFindMouse(f.page, column);
        const json before = f.Config()["find_mouse"][c.key];
        test::TypeInto(*All<lumo::TextField>(column).at(c.field), c.text);
        const std::string path = std::string("/find_mouse/") + c.key;
        EXPECT_EQ(f.page.draft->invalidPaths.count(path) == 0, c.accepted) << c.key << " " << c.text;
        if (c.accepted)
            EXPECT_EQ(f.Config()["find_mouse"][c.key], json::parse(c.text)) << c.key << " " << c.text;
        else
            EXPECT_EQ(f.Config()["find_mouse"][c.key], before) << c.key << " " << c.text;
        EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    }
}

TEST(InputPagesRoutes, TheShellBuildsEachPage) {
    const std::pair<const char*, const char*> pages[] = {
        {"/global", "Disable Global Features in Full Screen"},
        {"/find_mouse", "Shake Mouse"},
        {"/key_echo", "Show Click Rings"},
        {"/screen_edge", "Edge Scroll"},
    };
    for (const auto& [path, label] : pages) {
        PageFixture f(path);
        EXPECT_TRUE(InputPagesSwitch(BuildSettingsShell(f.page, ""), label)) << path;
    }
}

}  // namespace
}  // namespace quorv::settings
