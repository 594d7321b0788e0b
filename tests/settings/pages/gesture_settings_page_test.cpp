#include "settings/pages/gesture_settings_page.h"

#include <gtest/gtest.h>

#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::shared_ptr<lumo::Switch> SwitchLabelled(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& s : All<lumo::Switch>(root))
        if (s->semanticsRecord().label == label)
            return s;
    return nullptr;
}

TEST(GestureSettings, EveryOptionOfTheSectionHasItsControl) {
    PageFixture f;
    auto column = f.Column();
    BuildGestureSettings(f.page, column);
    EXPECT_EQ(column->children.size(), 4u) << "four cards";
    EXPECT_EQ(All<lumo::Switch>(column).size(), 4u);
    EXPECT_EQ(All<lumo::TextField>(column).size(), 6u) << "four numbers and two colours";
    EXPECT_EQ(All<lumo::DropdownButton>(column).size(), 1u);
    std::vector<std::string> fields;
    for (const auto& field : All<lumo::TextField>(column))
        fields.push_back(field->text);
    EXPECT_EQ(fields, (std::vector<std::string>{"50", "1000", "10", "#8b5cf6", "#10b981", "4"}));
    std::vector<std::string> texts;
    for (const auto& text : All<lumo::Text>(column))
        texts.push_back(text->text());
    for (const char* expected : {"Recognition & Logic", "Visual Effects", "Interaction", "Show Gesture Trail",
                                 "Result Position", "Gesture Add Mode", "Mouse Gestures"})
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
}

TEST(GestureSettings, ResultPositionFollowsShowResultWithoutARebuild) {
    PageFixture f;
    f.Config()["gesture"]["show_result"] = false;
    auto column = f.Column();
    BuildGestureSettings(f.page, column);
    const auto dropdown = All<lumo::DropdownButton>(column).at(0);
    const auto row = dropdown->parent()->parent();
    EXPECT_FALSE(dropdown->isEnabled());
    EXPECT_EQ(row->boxStyle().opacity, 0.55f);
    SwitchLabelled(column, "Show Recognition Result")->onChanged(true);
    EXPECT_TRUE(dropdown->isEnabled());
    EXPECT_EQ(row->boxStyle().opacity, 1.0f);
    EXPECT_EQ(f.Config()["gesture"]["show_result"], true);
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"}) << "one message, no rebuild";
    dropdown->chooseOption(dropdown->options[0]);
    EXPECT_EQ(f.Config()["gesture"]["result_position"], "top");
}

TEST(GestureSettings, TheShellRoutesToTheRealPage) {
    PageFixture f("/gesture");
    const auto root = BuildSettingsShell(f.page, "");
    EXPECT_TRUE(SwitchLabelled(root, "Show Gesture Trail"));
    PageFixture generic("/general");
    EXPECT_FALSE(SwitchLabelled(BuildSettingsShell(generic.page, ""), "Show Gesture Trail"));
}

}  // namespace
}  // namespace quorv::settings
