#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/color_picker.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/setting_input.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

const lumo::Color kRed = lumo::Color::fromRgb(0xD2323C);

std::shared_ptr<lumo::TextField> InputField(PageFixture& f, const std::string& key, double min, double max) {
    auto col = f.Column();
    f.page.Input(col, key, "settings.gesture.sensitivity", "settings.gesture.sensitivity_desc", min, max, false);
    const auto fields = All<lumo::TextField>(col);
    return fields.size() == 1 ? fields[0] : nullptr;
}

TEST(PageInput, WholeNumberTextsInAndOutOfRange) {
    struct Case {
        const char* text;
        bool valid;
        json stored;
    };
    const Case cases[] = {
        {"50", true, 50},     {" 7 ", true, 7},   {"100", true, 100}, {"1", true, 1},     {"50.5", false, 50},
        {"5e1", false, 50},   {"0", false, 50},   {"101", false, 50}, {"abc", false, 50}, {"", false, 50},
        {"1e999", false, 50}, {"7 8", false, 50}, {"-3", false, 50},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.Config()["gesture"]["sensitive"] = 50;
        const auto field = InputField(f, "/gesture/sensitive", 1, 100);
        ASSERT_TRUE(field);
        EXPECT_EQ(field->text, "50");
        test::TypeInto(*field, c.text);
        EXPECT_EQ(f.Config()["gesture"]["sensitive"], c.stored) << c.text;
        EXPECT_EQ(f.page.draft->invalidPaths.count("/gesture/sensitive"), c.valid ? 0u : 1u) << c.text;
        EXPECT_EQ(f.page.draft->texts["/gesture/sensitive"], c.text);
        ASSERT_TRUE(field->borderColor.has_value());
        EXPECT_EQ(field->borderColor->rgba, (c.valid ? lumo::Color{0, 0, 0, 0} : kRed)) << c.text;
        EXPECT_EQ(field->focusedBorderColor->rgba, field->borderColor->rgba);
        EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"}) << c.text;
    }
}

TEST(PageInput, AnInvalidTextSurvivesARebuildUntilAValidOne) {
    PageFixture f;
    auto field = InputField(f, "/gesture/sensitive", 1, 100);
    test::TypeInto(*field, "abc");
    field = InputField(f, "/gesture/sensitive", 1, 100);  // the page is built again
    EXPECT_EQ(field->text, "abc");
    EXPECT_EQ(field->borderColor->rgba, lumo::Color({0, 0, 0, 0})) << "a rebuilt field starts unmarked";
    EXPECT_FALSE(f.page.draft->invalidPaths.empty());
    test::TypeInto(*field, "42");
    EXPECT_TRUE(f.page.draft->invalidPaths.empty());
    EXPECT_EQ(f.Config()["gesture"]["sensitive"], 42);
}

TEST(PageInput, AFloatSettingStaysFloatForAWholeText) {
    PageFixture f;
    f.page.config["gesture"]["ratio"] = 0.5;
    f.Config()["gesture"]["ratio"] = 0.5;
    auto field = InputField(f, "/gesture/ratio", 0, 1);
    EXPECT_EQ(field->text, "0.5");
    test::TypeInto(*field, "1");
    EXPECT_TRUE(f.Config()["gesture"]["ratio"].is_number_float());
    EXPECT_EQ(f.Config()["gesture"]["ratio"], 1.0);
    field = InputField(f, "/gesture/ratio", 0, 1);
    test::TypeInto(*field, "0.25");
    EXPECT_EQ(f.Config()["gesture"]["ratio"], 0.25) << "the rebuilt field still takes fractions";
    EXPECT_TRUE(f.page.draft->invalidPaths.empty());
}

TEST(PageInput, AStoredNumberOutOfRangeShowsAndSavesTheValueInUse) {
    struct Case {
        const char* name;
        json stored;
        double min, max;
        const char* shown;
        json used;
    };
    const Case cases[] = {
        {"below the range", -5, 1, 100, "1", 1},
        {"above the range", 250, 1, 100, "100", 100},
        {"a fraction of a whole setting", 7.9, 1, 100, "7", 7},
        {"in range", 42, 1, 100, "42", 42},
    };
    for (const Case& c : cases) {
        PageFixture f;
        f.page.config["gesture"]["sensitive"] = 50;
        f.Config()["gesture"]["sensitive"] = c.stored;
        f.hostDraft = f.Config();
        const auto field = InputField(f, "/gesture/sensitive", c.min, c.max);
        ASSERT_TRUE(field) << c.name;
        EXPECT_EQ(field->text, c.shown) << c.name;
        EXPECT_EQ(f.Config()["gesture"]["sensitive"], c.used) << c.name;
        EXPECT_TRUE(f.Actions().empty()) << c.name << ": showing the page edits nothing by itself";
        EXPECT_TRUE(f.page.draft->invalidPaths.empty()) << c.name;

        // The next edit, of any setting, takes the value in use to the host with it.
        auto col = f.Column();
        f.page.Toggle(col, "/gesture/show_trail", "a", "b");
        All<lumo::Switch>(col).at(0)->onChanged(false);
        f.Settle();
        EXPECT_EQ(f.hostDraft["gesture"]["sensitive"], c.used) << c.name;
    }
    PageFixture f;
    f.page.config["gesture"]["ratio"] = 0.5;
    f.Config()["gesture"]["ratio"] = 1.5;
    EXPECT_EQ(InputField(f, "/gesture/ratio", 0, 1)->text, "1.0") << "a float setting keeps its fraction form";
    EXPECT_EQ(f.Config()["gesture"]["ratio"], 1.0);
}

TEST(SettingInput, WholeOrFloatFollowsTheDefaults) {
    const json defaults = {{"a", {{"f", 0.5}, {"i", 3}}}};
    EXPECT_FALSE(IsWholeNumberSetting(defaults, 1, "/a/f"));
    EXPECT_TRUE(IsWholeNumberSetting(defaults, 1.5, "/a/i"));
    EXPECT_TRUE(IsWholeNumberSetting(defaults, 2, "/a/missing")) << "no default: the stored value decides";
    EXPECT_FALSE(IsWholeNumberSetting(defaults, 2.5, "/a/missing"));
    EXPECT_TRUE(IsColourText("#A1b2C3"));
    EXPECT_FALSE(IsColourText("#12345"));
    EXPECT_FALSE(IsColourText("#12345g"));
    EXPECT_FALSE(IsColourText("123456"));
    EXPECT_FALSE(IsColourText("#1234567"));
    EXPECT_FALSE(IsColourText("#abc")) << "the field stores the six-digit form";
}

TEST(PageToggle, WritesTheBooleanAndPostsBeforeItsCallback) {
    PageFixture f;
    auto col = f.Column();
    std::vector<std::string> seen;
    f.page.Toggle(col, "/gesture/show_trail", "settings.gesture.show_trail", "settings.gesture.show_trail_desc",
                  [&] { seen.push_back("callback after " + std::to_string(f.posted->size()) + " posts"); });
    const auto switches = All<lumo::Switch>(col);
    ASSERT_EQ(switches.size(), 1u);
    EXPECT_TRUE(switches[0]->on);
    EXPECT_EQ(switches[0]->semanticsRecord().label, "Show Gesture Trail");
    switches[0]->onChanged(false);
    EXPECT_EQ(f.Config()["gesture"]["show_trail"], false);
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    EXPECT_EQ(seen, std::vector<std::string>{"callback after 1 posts"});
    const auto labels = All<lumo::Text>(col);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "Show Gesture Trail");
    EXPECT_EQ(labels[1]->text(), "Show a live trail line while drawing gestures.");
}

TEST(PageChoice, StoresTheChosenValue) {
    PageFixture f;
    f.Config()["gesture"]["result_position"] = "top";
    auto col = f.Column();
    f.page.Choice(col, "/gesture/result_position", "settings.gesture.result_position", "",
                  {{"top", "Top"}, {"middle", "Middle"}, {"bottom", "Bottom"}});
    const auto dropdowns = All<lumo::DropdownButton>(col);
    ASSERT_EQ(dropdowns.size(), 1u);
    EXPECT_EQ(dropdowns[0]->shownLabel(), "Top");
    EXPECT_EQ(All<lumo::Text>(col).size(), 1u) << "no description line for an empty key";
    dropdowns[0]->chooseOption(dropdowns[0]->options[2]);
    EXPECT_EQ(f.Config()["gesture"]["result_position"], "bottom");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
}

// A value of another kind (a hand edit, a script) shows as the default, and the next edit writes the right
// kind; a value the defaults lack too shows as the kind's empty value.
TEST(SettingControls, AMissingOrWrongTypedValueShowsTheDefault) {
    PageFixture f;
    auto col = f.Column();
    f.Config()["gesture"]["show_trail"] = "yes";
    f.Config()["gesture"]["result_position"] = 3;
    f.Config()["gesture"]["width"] = "wide";
    f.Config()["gesture"]["color"] = 5;
    f.page.Toggle(col, "/gesture/show_trail", "a", "b");
    f.page.Toggle(col, "/gesture/nothing", "a", "b");
    f.page.Choice(col, "/gesture/result_position", "a", "b", {{"top", "Top"}, {"middle", "Middle"}});
    f.page.Input(col, "/gesture/width", "a", "b", 1, 64, false);
    f.page.Input(col, "/gesture/color", "a", "b", 0, 0, true);
    const auto switches = All<lumo::Switch>(col);
    ASSERT_EQ(switches.size(), 2u);
    EXPECT_TRUE(switches[0]->on) << "the default of show_trail";
    EXPECT_FALSE(switches[1]->on) << "no value anywhere";
    const auto dropdowns = All<lumo::DropdownButton>(col);
    ASSERT_EQ(dropdowns.size(), 1u);
    EXPECT_EQ(dropdowns[0]->value, "middle");
    const auto fields = All<lumo::TextField>(col);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->text, "4");
    EXPECT_EQ(fields[1]->text, "#8b5cf6");

    switches[0]->onChanged(false);
    dropdowns[0]->chooseOption(dropdowns[0]->options[0]);
    test::TypeInto(*fields[0], "12");
    test::TypeInto(*fields[1], "#102030");
    EXPECT_EQ(f.Config()["gesture"]["show_trail"], false);
    EXPECT_EQ(f.Config()["gesture"]["result_position"], "top");
    EXPECT_EQ(f.Config()["gesture"]["width"], 12);
    EXPECT_EQ(f.Config()["gesture"]["color"], "#102030");
}

}  // namespace
}  // namespace quorv::settings
