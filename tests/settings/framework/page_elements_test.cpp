#include <gtest/gtest.h>

#include "lumo/core/headless_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using test::All;
using test::PageFixture;

TEST(Section, TitledOrNotAndAppendedToItsParent) {
    PageFixture f;
    auto parent = f.Column();
    const auto titled = f.page.Section(parent, "settings.gesture.recognition");
    const auto plain = f.page.Section(parent, "");
    ASSERT_EQ(parent->children.size(), 2u);
    ASSERT_EQ(titled->children.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<lumo::Text>(titled->children[0])->text(), "Recognition & Logic");
    EXPECT_TRUE(plain->children.empty());
    EXPECT_EQ(parent->children[1]->child(), plain);
    EXPECT_EQ(titled->spacing, 12.0f);
}

TEST(InfoNote, TheIconOnlyWhenAsked) {
    PageFixture f;
    EXPECT_EQ(All<lumo::Text>(f.page.InfoNote("hint", true)).size(), 2u);
    const auto texts = All<lumo::Text>(f.page.InfoNote("hint", false));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text(), "hint");
    EXPECT_EQ(texts[0]->color().rgba, f.page.mutedColor);
}

TEST(WrapGrid, MovesTheChildrenFromTheIndexInOrder) {
    PageFixture f;
    for (const std::size_t first : {0u, 2u, 4u}) {
        auto column = f.Column();
        std::vector<std::shared_ptr<lumo::Widget>> kids;
        for (int i = 0; i < 4; ++i) {
            kids.push_back(lumo::Container::create());
            column->addChild(kids.back());
        }
        f.page.WrapGrid(column, first, 220);
        ASSERT_EQ(column->children.size(), first + 1) << first;
        const auto grid = std::dynamic_pointer_cast<lumo::Column>(column->children.back());
        ASSERT_TRUE(grid);
        ASSERT_EQ(grid->children.size(), 4 - first);
        for (std::size_t i = 0; i < grid->children.size(); ++i)
            EXPECT_EQ(grid->children[i], kids[first + i]) << first;
    }
}

TEST(MakeTextField, EmptyTextFlatStyleAndThePlaceholder) {
    PageFixture f;
    const auto field = f.page.MakeTextField("Search");
    EXPECT_TRUE(field->text.empty());
    EXPECT_EQ(field->placeholder, "Search");
    EXPECT_EQ(field->semanticsRecord().label, "Search");
    EXPECT_EQ(field->borderColor->rgba, lumo::Color({0, 0, 0, 0}));
    EXPECT_EQ(field->backgroundColor->rgba, lumo::Color({0, 0, 0, 0}));
    EXPECT_EQ(field->textColor->rgba, f.page.textColor);
}

TEST(SetSubtreeEnabled, DisablesEveryControlAndTakesTheFocus) {
    PageFixture f;
    auto column = f.Column();
    const auto card = f.page.Section(column, "settings.gesture.behavior");
    const auto field = f.page.MakeTextField("x");
    const auto button = f.page.MakeButton("b", [] {});
    card->addChild(lumo::Row::create({field, button}));
    lumo::HeadlessWindow window;
    window.onSizeChanged(800, 600);
    window.setWindowActive(true);
    window.setRootWidget(column);
    field->requestFocus();
    ASSERT_TRUE(field->hasFocus());
    SetSubtreeEnabled(column->children[0], false);
    EXPECT_FALSE(field->isEnabled());
    EXPECT_FALSE(button->isEnabled());
    EXPECT_FALSE(field->hasFocus());
    SetSubtreeEnabled(column->children[0], true);
    EXPECT_TRUE(button->isEnabled());
}

TEST(CodeField, ConsolasLineNumbersLuaColoursOfThePageThemeAndCompletions) {
    for (const bool dark : {false, true}) {
        PageFixture f("/gesture", dark);
        const auto editor = f.page.CodeField();
        EXPECT_EQ(editor->fontFamily, "Consolas");
        EXPECT_EQ(editor->fontSize, 14.0f);
        EXPECT_TRUE(editor->showLineNumbers);
        EXPECT_EQ(editor->borderColor->rgba, lumo::Color({0, 0, 0, 0})) << "styled like the text fields";
        EXPECT_TRUE(editor->semanticsRecord().label.empty());
        ASSERT_TRUE(editor->highlighter);
        const auto ranges = editor->highlighter("local x -- c", lumo::Font{});
        ASSERT_EQ(ranges.size(), 2u);
        const lumo::Color keyword = lumo::Color::fromRgb(dark ? 0xc586c0 : 0x872da0);
        EXPECT_EQ(ranges[0].start, 0u);
        EXPECT_EQ(ranges[0].length, 5u);
        EXPECT_EQ(lumo::Color({ranges[0].color[0], ranges[0].color[1], ranges[0].color[2], ranges[0].color[3]}),
                  keyword)
            << dark;
        EXPECT_EQ(ranges[1].start, 8u) << "the comment";
        ASSERT_TRUE(editor->completionProvider);
        EXPECT_EQ(editor->completionProvider("ta", 2),
                  (std::vector<std::string>{"table.concat", "table.insert", "table.remove", "table.sort"}));
    }
}

TEST(DragChip, TheTitleOnTwoLinesAtMost) {
    PageFixture f;
    const auto texts = All<lumo::Text>(f.page.DragChip("Copy the selection"));
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->maxLines(), 2);
    EXPECT_EQ(texts[0]->fontWeight(), lumo::FontWeight::SemiBold);
}

}  // namespace
}  // namespace quorv::settings
