#include <gtest/gtest.h>

#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::vector<std::string> Labels(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::string> labels;
    for (const auto& text : All<lumo::Text>(root))
        labels.push_back(text->text());
    return labels;
}

std::shared_ptr<lumo::Button> ButtonNamed(const std::shared_ptr<lumo::Widget>& root, const std::string& label,
                                          std::size_t nth = 0) {
    for (const auto& button : All<lumo::Button>(root))
        if (button->label == label && nth-- == 0)
            return button;
    return nullptr;
}

// Builds the generic editor of path on a fresh column.
std::shared_ptr<lumo::Column> Build(PageFixture& f, const std::string& path) {
    auto col = f.Column();
    f.page.AutoFields(col, path);
    return col;
}

TEST(AutoFields, MembersInKeyOrderWithoutFirstRunAndEscapedPaths) {
    PageFixture f;
    f.Config()["extra"] = {{"a", 1}, {"first_run", true}, {"a/b", {1, 2, 3}}};
    const auto col = Build(f, "/extra");
    EXPECT_EQ(Labels(col), (std::vector<std::string>{"native.field.a"}));
    const auto open = ButtonNamed(col, "native.field.a/b  (3)");
    ASSERT_TRUE(open);
    open->interaction().onTap();
    EXPECT_EQ(f.posted->back(), SettingsCommand(NavigateTo{"/extra/a~1b"}));
}

TEST(AutoFields, ChoicesByMemberNameKeepTheCurrentValue) {
    struct ChoiceCase {
        const char* name;
        json value;
        std::vector<std::string> values;
    };
    const ChoiceCase cases[] = {
        {"theme", "blue", {"auto", "light", "dark", "blue"}},
        {"result_position", "top", {"top", "middle", "bottom"}},
        {"type", "window", {"process", "window", "class"}},
    };
    for (const ChoiceCase& c : cases) {
        PageFixture f;
        f.Config()["extra"] = {{"exclude", {{c.name, c.value}}}};
        const auto dropdowns = All<lumo::DropdownButton>(Build(f, "/extra/exclude"));
        ASSERT_EQ(dropdowns.size(), 1u) << c.name;
        std::vector<std::string> values;
        for (const auto& option : dropdowns[0]->options)
            values.push_back(option.value);
        EXPECT_EQ(values, c.values) << c.name;
        EXPECT_EQ(dropdowns[0]->value, c.value.get<std::string>());
        dropdowns[0]->onChanged(values[0]);
        EXPECT_EQ(f.Config()["extra"]["exclude"][c.name], values[0]);
        EXPECT_TRUE(f.posted->empty()) << "field editors post nothing";
    }
    PageFixture f;
    f.Config()["extra"] = {{"type", "process"}, {"action", "copy"}};
    const auto col = Build(f, "/extra");
    const auto dropdowns = All<lumo::DropdownButton>(col);
    ASSERT_EQ(dropdowns.size(), 1u) << "a type outside exclusion lists is a text field";
    EXPECT_EQ(dropdowns[0]->options.front().label, "None");
    EXPECT_EQ(dropdowns[0]->options[1].value, "copy");
    EXPECT_EQ(All<lumo::TextField>(col).size(), 1u);
}

TEST(AutoFields, NumberFieldsAcceptByStoredType) {
    struct TextCase {
        json stored;
        const char* text;
        bool accepted;
        json after;
    };
    const TextCase cases[] = {
        {3, "4.5", false, 3},
        {3, "7", true, 7},
        {0.5, "2", true, 2.0},
        {0.5, "0.25", true, 0.25},
        {3, "\"x\"", false, 3},
        {nullptr, "{\"x\":1}", true, {{"x", 1}}},
        {nullptr, "{x", false, nullptr},
        {"word", "4", true, "4"},
    };
    for (const TextCase& c : cases) {
        PageFixture f;
        f.Config()["extra"] = {{"n", c.stored}};
        const auto fields = All<lumo::TextField>(Build(f, "/extra"));
        ASSERT_EQ(fields.size(), 1u);
        test::TypeInto(*fields[0], c.text);
        EXPECT_EQ(f.Config()["extra"]["n"], c.after) << c.text;
        EXPECT_EQ(f.Config()["extra"]["n"].is_number_float(), c.after.is_number_float()) << c.text;
        EXPECT_EQ(f.page.draft->invalidPaths.count("/extra/n"), c.accepted ? 0u : 1u) << c.text;
        EXPECT_EQ(f.page.draft->texts["/extra/n"], c.text);
    }
}

TEST(AutoFields, SwitchesScriptsAndTypedTextsSurviveARebuild) {
    PageFixture f;
    f.Config()["extra"] = {{"on", false}, {"script", "local x = 1"}, {"n", 3}};
    auto col = Build(f, "/extra");
    All<lumo::Switch>(col).at(0)->onChanged(true);
    EXPECT_EQ(f.Config()["extra"]["on"], true);
    const auto editors = All<lumo::CodeEditor>(col);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_EQ(editors[0]->text, "local x = 1");
    EXPECT_EQ(editors[0]->layoutBox().height().value, 360.0f);
    test::TypeInto(*All<lumo::TextField>(col).back(), "x");
    col = Build(f, "/extra");
    EXPECT_EQ(All<lumo::TextField>(col).back()->text, "x");
}

TEST(AutoFields, ARebuiltFieldShowsAValueChangedElsewhereAndKeepsWhatWasTyped) {
    PageFixture f;
    f.Config()["extra"] = {{"n", 3}, {"path", "0,0 0,100"}};
    lumo::HeadlessWindow window;
    window.onSizeChanged(800, 600);
    const auto rebuild = [&] {
        auto col = Build(f, "/extra");
        window.setRootWidget(col);
        return All<lumo::TextField>(col);
    };
    auto fields = rebuild();
    ASSERT_EQ(fields.size(), 2u);

    // A drawn stroke stores a new path (and drops any typed text): the rebuilt field shows it.
    f.Config()["extra"]["path"] = "5,5 9,9";
    fields = rebuild();
    EXPECT_EQ(fields[1]->text, "5,5 9,9");

    // Typed text, valid or not, survives rebuilds with the field's undo history.
    test::TypeInto(*fields[0], "7");
    fields[0]->typeCharacter(U'x');
    fields = rebuild();
    EXPECT_EQ(fields[0]->text, "7x");
    EXPECT_EQ(f.Config()["extra"]["n"], 7);
    EXPECT_TRUE(fields[0]->undo());
    EXPECT_EQ(fields[0]->text, "7");

    // Typed, then replaced elsewhere (the typed text dropped as the host does): the new value shows.
    test::TypeInto(*fields[1], "1,1");
    f.Config()["extra"]["path"] = "2,2 3,3";
    f.page.draft->texts.erase("/extra/path");
    fields = rebuild();
    EXPECT_EQ(fields[1]->text, "2,2 3,3");
}

TEST(AutoFields, ActionRenamesAreCheckedAndFollowedByTheirReferences) {
    PageFixture f;
    f.Config()["actions"] = json::array(
        {{{"name", "copy"}, {"group", ""}, {"script", ""}}, {{"name", "paste"}, {"group", ""}, {"script", ""}}});
    f.Config()["extra"] = json::array({{{"action", "copy"}, {"click", "copy"}, {"x", "copy"}}});
    // The fields are group, name and script, in key order.
    auto name = [&f] { return All<lumo::TextField>(Build(f, "/actions/0")).at(1); };
    test::TypeInto(*name(), "paste");
    EXPECT_EQ(f.Config()["actions"][0]["name"], "copy") << "another action's name is refused";
    EXPECT_EQ(f.page.draft->invalidPaths.count("/actions/0/name"), 1u);
    test::TypeInto(*name(), "");
    EXPECT_EQ(f.Config()["actions"][0]["name"], "copy") << "an empty name is refused";
    test::TypeInto(*name(), "copy2");
    EXPECT_EQ(f.Config()["actions"][0]["name"], "copy2");
    EXPECT_TRUE(f.page.draft->invalidPaths.empty());
    EXPECT_EQ(f.Config()["extra"][0], (json{{"action", "copy2"}, {"click", "copy2"}, {"x", "copy"}}));
}

TEST(List, RowsTitledAndMovedRemovedOrAdded) {
    PageFixture f;
    f.Config()["extra"] = json::array({"one", "", {{"shape", "L"}}, 4});
    auto col = Build(f, "/extra");
    std::vector<std::string> titles;
    for (const auto& button : All<lumo::Button>(col))
        titles.push_back(button->label);
    EXPECT_EQ(titles, (std::vector<std::string>{"one", "Up", "Down", "Delete", "Untitled", "Up", "Down", "Delete", "L",
                                                "Up", "Down", "Delete", "4", "Up", "Down", "Delete", "Add"}));
    f.page.draft->texts["visible_page"] = "/extra";
    ButtonNamed(col, "Up", 0)->interaction().onTap();
    EXPECT_EQ(f.Config()["extra"][0], "one") << "the first row does not move up";
    EXPECT_TRUE(f.page.draft->texts.empty()) << "the typed texts go all the same";
    EXPECT_EQ(f.posted->back(), SettingsCommand(NavigateTo{"/extra"}));
    ButtonNamed(col, "Down", 0)->interaction().onTap();
    EXPECT_EQ(f.Config()["extra"][1], "one");
    ButtonNamed(col, "Delete", 3)->interaction().onTap();
    EXPECT_EQ(f.Config()["extra"].size(), 3u);
    ButtonNamed(col, "Add")->interaction().onTap();
    EXPECT_EQ(f.Config()["extra"].back(), "one") << "a copy of the first element as built";
    EXPECT_EQ(f.posted->back(), SettingsCommand(NavigateTo{"/extra/3"}));
}

TEST(List, RemovingARowWithAnInvalidFieldAllowsSavingAgain) {
    PageFixture f;
    f.Config()["extra"] = json::array({{{"n", 1}}, {{"n", 2}}});
    test::TypeInto(*All<lumo::TextField>(Build(f, "/extra/1")).at(0), "abc");
    f.page.draft->invalidPaths.insert("/extra_other");
    ASSERT_EQ(f.page.draft->invalidPaths.count("/extra/1/n"), 1u);
    ButtonNamed(Build(f, "/extra"), "Delete", 1)->interaction().onTap();
    EXPECT_EQ(f.page.draft->invalidPaths, (std::set<std::string>{"/extra_other"}));
}

TEST(List, RemovingAnActionSetsItsReferencesToNone) {
    PageFixture f;
    f.Config()["actions"] = json::array({{{"name", "copy"}, {"group", ""}, {"script", ""}}});
    f.Config()["extra"] = {{"click", "copy"}};
    ButtonNamed(Build(f, "/actions"), "Delete")->interaction().onTap();
    EXPECT_TRUE(f.Config()["actions"].empty());
    EXPECT_EQ(f.Config()["extra"]["click"], "none");
    ButtonNamed(Build(f, "/actions"), "Add")->interaction().onTap();
    EXPECT_EQ(f.Config()["actions"][0], (json{{"name", ""}, {"group", ""}, {"script", ""}}));
}

TEST(List, TwoQuickAddsGiveTwoTaskIds) {
    PageFixture f;
    const auto add = ButtonNamed(Build(f, "/schedule/tasks"), "Add");
    const std::size_t before = f.Config()["schedule"]["tasks"].size();
    add->interaction().onTap();
    add->interaction().onTap();
    const json& tasks = f.Config()["schedule"]["tasks"];
    ASSERT_EQ(tasks.size(), before + 2);
    const std::string first = tasks[before]["id"];
    const std::string second = tasks[before + 1]["id"];
    EXPECT_EQ(first.rfind("task_", 0), 0u);
    EXPECT_EQ(second.rfind("task_", 0), 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(tasks[before]["trigger"], f.page.config["schedule"]["tasks"][0]["trigger"]);
}

}  // namespace
}  // namespace quorv::settings
