#include "capture/pin/pin_menu_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/i18n/window_texts.h"
#include "lumo/core/event.h"

namespace quorv {
namespace {

// The menu's answers in order, as "row R of T" and "close".
using Answers = std::vector<std::string>;
std::string RowOf(int row, std::uint64_t token) {
    return "row " + std::to_string(row) + " of " + std::to_string(token);
}

PinMenuReplies Recording(Answers& answers) {
    PinMenuReplies replies;
    replies.choose = [&answers](int row, std::uint64_t token) { answers.push_back(RowOf(row, token)); };
    replies.close = [&answers] { answers.push_back("close"); };
    return replies;
}

TEST(PinMenuWidth, GrowsForLongLabelsAndStopsAtTheWorkArea) {
    EXPECT_EQ(PinMenuWidth({40, 80, 90, 120, 70}, 1280), 238.0f);
    EXPECT_EQ(PinMenuWidth({40, 198, 90}, 1280), 238.0f);
    EXPECT_EQ(PinMenuWidth({40, 250.5f, 90}, 1280), 290.5f);
    EXPECT_EQ(PinMenuWidth({2000}, 1280), 1280.0f);
    EXPECT_EQ(PinMenuWidth({}, 200), 200.0f);
}

TEST(PinMenuTexts, EnglishFallbacks) {
    const PinMenuTexts texts = TranslatePinMenuTexts(FallbackTexts());
    EXPECT_EQ(texts[0], "Copy");
    EXPECT_EQ(texts[1], "Save As...");
    EXPECT_EQ(texts[2], "Edit Image");
    EXPECT_EQ(texts[3], "Thumbnail Mode");
    EXPECT_EQ(texts[4], "Close Pin");
}

TEST(PinMenuTexts, RowsAreReadFromTheLanguagesHandedOver) {
    class KeyNames final : public Translator {
    public:
        std::string Translate(const std::string& key, const std::string&) const override { return "<" + key + ">"; }
    };
    const PinMenuTexts texts = TranslatePinMenuTexts(KeyNames());
    EXPECT_EQ(texts, (PinMenuTexts{"<pin_menu.copy>", "<pin_menu.save>", "<pin_menu.edit>", "<pin_menu.thumbnail>",
                                   "<pin_menu.close>"}));
}

TEST(PinMenuContent, RowsSendTheirIndexWithTheTokenAndKeysClose) {
    Answers answers;
    const PinMenuTexts texts = TranslatePinMenuTexts(FallbackTexts());
    PinMenuTree tree = BuildPinMenu(MenuTheme(ThemePalette::Of(false)), texts, 238, Recording(answers),
                                    WindowMessageTarget(), 42, false);
    ASSERT_TRUE(tree.root);
    for (int i = 0; i < kPinMenuRowCount; ++i) {
        ASSERT_TRUE(tree.rows[i]);
        EXPECT_TRUE(tree.rows[i]->interaction().focusable);
        tree.rows[i]->interaction().onTap();
    }
    lumo::KeyEvent enter(lumo::kEventKeyDown, lumo::kKeyEnter);
    tree.rows[3]->interaction().onKey(enter);
    Answers expected;
    for (int i = 0; i < kPinMenuRowCount; ++i) {
        expected.push_back(RowOf(i, 42));
    }
    expected.push_back(RowOf(3, 42));
    EXPECT_EQ(answers, expected);

    answers.clear();
    lumo::KeyEvent escape(lumo::kEventKeyDown, lumo::kKeyEscape);
    tree.card->interaction().onKey(escape);
    tree.card->interaction().onTap();  // a click on the card keeps the menu
    EXPECT_EQ(answers, Answers{"close"});
}

TEST(PinMenuContent, TheCloseRowUsesTheDangerTints) {
    const MenuTheme theme(ThemePalette::Of(true));
    PinMenuTree tree = BuildPinMenu(theme, TranslatePinMenuTexts(FallbackTexts()), 238, PinMenuReplies{},
                                    WindowMessageTarget(), 1, false);
    EXPECT_EQ(tree.rows[4]->hoverColor, (lumo::Color{theme.danger.r, theme.danger.g, theme.danger.b, 0.1f}));
    EXPECT_EQ(tree.rows[0]->hoverColor, theme.hoverTint);
    EXPECT_EQ(tree.rows[0]->pressedColor, theme.pressedTint);
}

}  // namespace
}  // namespace quorv
