#include <gtest/gtest.h>

#include "lumo/widgets/button.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::shared_ptr<lumo::Column> Rules(PageFixture& f) {
    auto col = f.Column();
    f.page.AppRules(col, "/global/exclude", "settings.global_block.exclude_placeholder");
    return col;
}

std::shared_ptr<lumo::Button> Plus(const std::shared_ptr<lumo::Widget>& root) {
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == "+")
            return button;
    return nullptr;
}

TEST(AppRules, AnEmptyOrNullListShowsOnlyThePlusAndItAppendsARule) {
    for (const json& empty : {json::array(), json()}) {
        PageFixture f;
        f.Config()["global"]["exclude"] = empty;
        const auto col = Rules(f);
        EXPECT_TRUE(All<lumo::TextField>(col).empty());
        ASSERT_TRUE(Plus(col));
        EXPECT_EQ(All<lumo::Button>(col).size(), 1u);
        EXPECT_EQ(Plus(col)->semanticsRecord().label, "Add app");
        Plus(col)->interaction().onTap();
        EXPECT_EQ(f.Config()["global"]["exclude"], json::array({{{"type", "process"}, {"value", ""}}}));
        EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
        const auto fields = All<lumo::TextField>(Rules(f));
        ASSERT_EQ(fields.size(), 1u);
        EXPECT_EQ(fields[0]->placeholder, "Enter app name, e.g. notepad.exe");
    }
}

TEST(AppRules, ChipsEditTheirRuleInPlace) {
    PageFixture f;
    f.Config()["global"]["exclude"] = json::array({{{"type", "process"}, {"value", "a.exe"}},
                                                   {{"type", "class"}, {"value", "b"}},
                                                   {{"type", "window"}, {"value", "c"}}});
    auto col = Rules(f);
    const auto kinds = All<lumo::DropdownButton>(col);
    ASSERT_EQ(kinds.size(), 3u);
    EXPECT_EQ(kinds[0]->semanticsRecord().label, "/global/exclude/0/type");
    EXPECT_EQ(kinds[1]->value, "class");
    kinds[0]->onChanged("window");
    EXPECT_EQ(f.Config()["global"]["exclude"][0]["type"], "window");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"}) << "no rebuild";
    test::TypeInto(*All<lumo::TextField>(col)[1], " game.exe ");
    EXPECT_EQ(f.Config()["global"]["exclude"][1]["value"], " game.exe ");
    f.posted->clear();
    All<IconButton>(col)[1]->interaction().onTap();
    EXPECT_EQ(f.Config()["global"]["exclude"].size(), 2u);
    EXPECT_EQ(f.Config()["global"]["exclude"][1]["value"], "c");
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    All<IconButton>(col)[2]->interaction().onTap();  // a stale chip past the end
    EXPECT_EQ(f.Config()["global"]["exclude"].size(), 2u);
}

TEST(AppRules, FieldWidthFollowsTheValueWithinItsBounds) {
    EXPECT_EQ(RuleFieldWidth(""), 110.0f);
    EXPECT_EQ(RuleFieldWidth(std::string(40, 'w')), 190.0f);
    PageFixture f;
    f.Config()["global"]["exclude"] = json::array({{{"type", "process"}, {"value", std::string(40, 'x')}}});
    f.Config()["global"]["exclude"].push_back({{"type", "process"}, {"value", ""}});
    const auto fields = All<lumo::TextField>(Rules(f));
    EXPECT_EQ(fields[0]->layoutBox().width().value, 190.0f);
    EXPECT_EQ(fields[1]->layoutBox().width().value, 110.0f);
}

// A value that is no list shows no rules, and the plus starts a list; a rule lacking a text shows it empty.
TEST(AppRules, AWrongShapeShowsWhatItCan) {
    for (const json& bad : {json{{"a", 1}}, json("x"), json(5)}) {
        PageFixture f;
        f.Config()["global"]["exclude"] = bad;
        const auto col = Rules(f);
        EXPECT_TRUE(All<lumo::TextField>(col).empty()) << bad.dump();
        ASSERT_TRUE(Plus(col)) << bad.dump();
        Plus(col)->interaction().onTap();
        EXPECT_EQ(f.Config()["global"]["exclude"], json::array({{{"type", "process"}, {"value", ""}}})) << bad.dump();
    }
    PageFixture f;
    f.Config()["global"]["exclude"] = json::array({{{"type", "process"}}, 7});
    const auto fields = All<lumo::TextField>(Rules(f));
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->text, "");
    EXPECT_EQ(fields[1]->text, "");
}

}  // namespace
}  // namespace quorv::settings
