#include "overlays/tray/tray_menu_content.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "app/util/startup_log_capture.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/switch.h"
#include "overlays/posted_messages.h"
#include "overlays/tray/tray_layout.h"

namespace quorv {
namespace {

void* const kMenu = reinterpret_cast<void*>(0x5100);
void* const kTrayFrame = reinterpret_cast<void*>(0x5200);
const Post kClose{kMenu, kWindowMsgClose, 0, 0};
constexpr std::uint64_t kMenuToken = 17;

// A row chosen: its index and its menu's token.
using Choice = std::pair<int, std::uint64_t>;
Choice Command(int row) {
    return {row, kMenuToken};
}

const TrayMenuTexts kTexts{"Settings", "Pause Application", "Run on Startup", "Open Website", "Exit"};

class TrayMenuFixture : public ::testing::Test {
protected:
    void Open(bool dark, TrayMenuState state = {}) {
        tree = BuildTrayMenu(MenuTheme(ThemePalette::Of(dark)), kTexts, state, 238.0f, recorder.To(kMenu), replies,
                             recorder.To(kTrayFrame), kMenuToken, false);
        window.onSizeChanged(static_cast<int>(238 + 2 * kTrayMenuMargin), 288);
        window.setRootWidget(tree.root);
        window.renderFrame(nullptr);
    }
    lumo::Point Centre(const lumo::Widget& widget) const {
        return widget.localToGlobal({widget.frame().width / 2, widget.frame().height / 2});
    }
    void Click(lumo::Point p) {
        window.dispatchMouseDown(p.x, p.y, 1, 0);
        window.dispatchMouseUp(p.x, p.y, 1, 0);
    }
    void Key(int code) {
        window.dispatchKey(code, 0, true);
        window.dispatchKey(code, 0, false);
    }

    PostRecorder recorder;
    std::vector<Post>& posts = recorder.posts;
    std::vector<Choice> chosen;
    TrayMenuReplies replies{[this](int row, std::uint64_t token) { chosen.push_back({row, token}); }};
    lumo::HeadlessWindow window;
    TrayMenuTree tree;
};

TEST_F(TrayMenuFixture, FiveRowsWithGapsAndSeparators) {
    Open(false);
    auto* column = dynamic_cast<lumo::Column*>(tree.card->child().get());
    ASSERT_NE(column, nullptr);
    ASSERT_EQ(column->children.size(), 9u);
    const float expected[] = {39.68f, 2.56f, 39.68f, 9.0f, 39.68f, 2.56f, 39.68f, 9.0f, 39.68f};
    float total = 0;
    for (std::size_t i = 0; i < 9; ++i) {
        EXPECT_NEAR(column->children[i]->frame().height, expected[i], 0.01f) << "child " << i;
        total += column->children[i]->frame().height;
    }
    for (int i = 0; i < kTrayMenuRowCount; ++i) {
        EXPECT_EQ(column->children[i * 2], tree.rows[i]);
        EXPECT_TRUE(tree.rows[i]->interaction().focusable);
        EXPECT_EQ(tree.rows[i]->semanticsRecord().label, kTexts[i]);
    }
    // The rows fill the card: 8 padding and a 1-pixel border on each side.
    EXPECT_NEAR(tree.card->frame().height, kTrayMenuHeight, 0.01f);
    EXPECT_NEAR(total + 2 * 9, kTrayMenuHeight, 0.1f);
    EXPECT_EQ(tree.card->frame().width, 238.0f);
    EXPECT_EQ(tree.card->interaction().tabIndex, -1) << "the card is outside the keyboard order";
}

TEST_F(TrayMenuFixture, ThemeColours) {
    const MenuTheme dark(ThemePalette::Of(true));
    const MenuTheme light(ThemePalette::Of(false));
    EXPECT_EQ(dark.border, (lumo::Color{1, 1, 1, 0.075f}));
    EXPECT_EQ(light.border, (lumo::Color{0, 0, 0, 0.06f}));
    EXPECT_EQ(dark.danger, lumo::Color::fromRgb(0xfb7185));
    EXPECT_EQ(light.danger, lumo::Color::fromRgb(0xf43f5e));
    EXPECT_EQ(dark.hoverTint, lumo::Color::fromRgb(0x8b5cf6, 0.1f));
    EXPECT_EQ(light.pressedTint, lumo::Color::fromRgb(0x8b5cf6, 0.1f));
    Open(true);
    EXPECT_EQ(tree.rows[0]->hoverColor, dark.hoverTint);
    EXPECT_EQ(tree.rows[4]->hoverColor.a, 0.1f) << "exit highlights in the danger colour";
    EXPECT_EQ(tree.rows[4]->pressedColor.r, dark.danger.r);
    ASSERT_EQ(tree.card->boxStyle().decoration.shadows.size(), 2u);
    EXPECT_EQ(tree.card->boxStyle().decoration.shadows[0].color.a, 0.28f);
    EXPECT_EQ(tree.card->boxStyle().decoration.shadows[1].blur, 3.0f);
}

TEST_F(TrayMenuFixture, ClicksChooseTheRowOrClose) {
    Open(false);
    for (int i = 0; i < kTrayMenuRowCount; ++i) {
        chosen.clear();
        Click(Centre(*tree.rows[i]));
        EXPECT_EQ(chosen, std::vector<Choice>{Command(i)}) << "row " << i;
    }
    EXPECT_TRUE(posts.empty()) << "a row does not close the menu itself";
    // The switch is no target of its own: its click is the row's.
    chosen.clear();
    Click(Centre(*tree.switches.pause.lock()));
    EXPECT_EQ(chosen, std::vector<Choice>{Command(1)});
    // Beside the card: the menu closes; on the card between rows: nothing.
    chosen.clear();
    Click({5, 5});
    EXPECT_EQ(posts, std::vector<Post>{kClose});
    posts.clear();
    const lumo::Point cardCorner = tree.card->localToGlobal({3, 3});
    Click(cardCorner);
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(chosen.empty());
}

TEST_F(TrayMenuFixture, KeysMoveTheFocusRunRowsAndClose) {
    Open(false);
    window.focusManager.requestFocus(tree.card.get());
    Key(lumo::kKeyDown);
    EXPECT_EQ(window.focusedWidget(), tree.rows[0].get());
    Key(lumo::kKeyDown);
    Key(lumo::kKeyDown);
    EXPECT_EQ(window.focusedWidget(), tree.rows[2].get());
    Key(lumo::kKeyUp);
    EXPECT_EQ(window.focusedWidget(), tree.rows[1].get());
    EXPECT_TRUE(posts.empty());
    EXPECT_TRUE(chosen.empty());
    Key(lumo::kKeyEnter);
    Key(lumo::kKeySpace);
    EXPECT_EQ(chosen, (std::vector<Choice>{Command(1), Command(1)}));
    EXPECT_TRUE(posts.empty());
    Key(lumo::kKeyEscape);
    EXPECT_EQ(posts, std::vector<Post>{kClose});
    // Escape on the card itself closes too.
    window.focusManager.requestFocus(tree.card.get());
    posts.clear();
    Key(lumo::kKeyEscape);
    EXPECT_EQ(posts, std::vector<Post>{kClose});
}

TEST_F(TrayMenuFixture, SwitchesShowAndFollowTheState) {
    Open(false, {true, false});
    auto pause = tree.switches.pause.lock();
    auto startup = tree.switches.startup.lock();
    ASSERT_TRUE(pause && startup);
    EXPECT_TRUE(pause->on);
    EXPECT_FALSE(startup->on);
    EXPECT_FALSE(pause->interaction().focusable);
    EXPECT_EQ(pause->thumbColor.rgba, lumo::Color::fromRgb(0xf59e0b));
    const lumo::Color amber = lumo::Color::fromRgb(0xf59e0b);
    EXPECT_EQ(pause->activeTrackColor.rgba, (lumo::Color{amber.r, amber.g, amber.b, 0.3f}));
    EXPECT_EQ(pause->inactiveTrackColor.rgba, lumo::Color::fromRgb(0xe1e5eb));
    EXPECT_EQ(startup->thumbColor.rgba, lumo::Color::fromRgb(0x8b919b));

    ApplyTrayMenuState(tree.switches, {false, true});
    EXPECT_FALSE(pause->on);
    EXPECT_TRUE(startup->on);
    EXPECT_EQ(pause->thumbColor.rgba, lumo::Color::fromRgb(0x8b919b));
    EXPECT_EQ(startup->thumbColor.rgba, lumo::Color::fromRgb(0x8b5cf6));

    // Switches that are gone are skipped.
    tree = {};
    window.setRootWidget(nullptr);
    pause.reset();
    startup.reset();
    TrayMenuSwitches gone;
    ApplyTrayMenuState(gone, {true, true});
}

// Every text is as wide as its number of characters times 8.
class EightPerCharacter : public lumo::TextMeasurer {
public:
    lumo::Size measure(const lumo::Font& font, std::string_view text) const override {
        EXPECT_EQ(font.family(), "Segoe UI");
        EXPECT_EQ(font.size(), 14.0f);
        return {8.0f * static_cast<float>(text.size()), 14.0f};
    }
};

TEST(MeasureTrayMenuWidth, TheWidestMeasuredTextCounts) {
    EightPerCharacter measurer;
    lumo::setTextMeasurer(&measurer);
    EXPECT_EQ(MeasureTrayMenuWidth(kTexts), 238.0f) << "17 characters: 136 + 76 is below the minimum";
    TrayMenuTexts longer = kTexts;
    longer[3] = std::string(25, 'w');  // 200 wide
    EXPECT_EQ(MeasureTrayMenuWidth(longer), 276.0f);
    lumo::setTextMeasurer(nullptr);
}

TEST(LumoMenuRow, TintsStartTransparentAndGlideFaster) {
    auto row = LumoMenuRow::create();
    EXPECT_EQ(row->hoverColor.a, 0.0f);
    EXPECT_EQ(row->pressedColor.a, 0.0f);
    EXPECT_EQ(row->hoverDurationMs, 160) << "client-area animation is on in the native build";
    EXPECT_EQ(row->pressDurationMs, 100);
}

// A key whose step fails goes to the menu's guard: logged with the menu's name, the guard's failure action
// (the menu's render guard hides the menu) runs once per failure, and the next key still works.
TEST_F(TrayMenuFixture, AFailingKeyGoesToTheMenusGuard) {
    int failures = 0;
    bool broken = true;
    replies.guard = FeatureGuard("MenuFrame", [&failures] { ++failures; });
    replies.choose = [this, &broken](int row, std::uint64_t token) {
        if (broken)
            throw std::runtime_error("broken");
        chosen.push_back({row, token});
    };
    Open(false);
    window.focusManager.requestFocus(tree.rows[0].get());
    testing_support::StartupLogCapture log;
    Key(lumo::kKeyEnter);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(log.Contains("[MenuFrame] LUMO callback failed: broken"));
    EXPECT_TRUE(posts.empty()) << "the guard acts, the key posts nothing";
    broken = false;
    Key(lumo::kKeyEnter);
    EXPECT_EQ(chosen, std::vector<Choice>{Command(0)});
    EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace quorv
