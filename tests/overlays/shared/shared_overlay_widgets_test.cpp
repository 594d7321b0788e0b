#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/config_manager.h"
#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "overlays/posted_messages.h"
#include "overlays/shared/hex_color.h"
#include "overlays/shared/lumo_action_button.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/menu_theme.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/shared/window_message.h"

namespace quorv {
namespace {

const lumo::Color kFallback{0.1f, 0.2f, 0.3f, 0.4f};

TEST(ParseHexColor, Table) {
    struct Case {
        const char* text;
        lumo::Color expected;
    };
    const Case cases[] = {
        {"#fff", {1, 1, 1, 1}},
        {"#8b5cf6", {139 / 255.0f, 92 / 255.0f, 246 / 255.0f, 1}},
        {"#ABCDEF", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
        {"#abcdef", {0xAB / 255.0f, 0xCD / 255.0f, 0xEF / 255.0f, 1}},
        {"#000", {0, 0, 0, 1}},
        {"8b5cf6", kFallback},
        {"#12345", kFallback},
        {"#ggg", kFallback},
        {"#12345g", kFallback},
        {"", kFallback},
        {"#", kFallback},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ParseHexColor(c.text, kFallback), c.expected) << c.text;
    }
}

TEST(ColorFromRgb, AlphaIsTruncatedToA255thStep) {
    const lumo::Color c = lumo::Color::fromRgb(0x8b5cf6, 0.12f);
    EXPECT_EQ(c.a, 30 / 255.0f);
    EXPECT_EQ(c.r, 139 / 255.0f);
    EXPECT_EQ(c.b, 246 / 255.0f);
}

class PaletteTest : public ::testing::Test {
protected:
    void Configure(const nlohmann::json& config) { ASSERT_TRUE(config_.Set("", config)); }

    ConfigManager config_;
};

TEST_F(PaletteTest, ThemeChoiceTable) {
    struct Case {
        nlohmann::json config;
        const char* feature;
        bool systemDark;
        bool dark;
    };
    const Case cases[] = {
        {{{"general", {{"theme", "dark"}}}}, "gesture", false, true},
        {{{"general", {{"theme", "light"}}}}, "gesture", true, false},
        {{{"general", {{"theme", "auto"}}}}, "gesture", true, true},
        {{{"general", {{"theme", "auto"}}}}, "gesture", false, false},
        {nlohmann::json::object(), "general", true, true},  // "auto" when missing
        {{{"general", {{"theme", "Dark"}}}}, "general", true, false},
        {{{"general", {{"theme", "dark"}}}, {"pin", {{"theme", "light"}}}}, "pin", true, false},
        {{{"general", {{"theme", "light"}}}, {"pin", {{"theme", "dark"}}}}, "pin", false, true},
        {{{"general", {{"theme", 5}}}}, "general", true, true},  // not text: the default "auto"
    };
    for (const Case& c : cases) {
        Configure(c.config);
        EXPECT_EQ(ThemePalette(config_, c.feature, c.systemDark).dark, c.dark) << c.config.dump() << " " << c.feature;
    }
}

TEST_F(PaletteTest, EachStoreGivesItsOwnTheme) {
    Configure({{"general", {{"theme", "dark"}}}});
    ConfigManager light;
    ASSERT_TRUE(light.Set("", {{"general", {{"theme", "light"}}}}));
    EXPECT_TRUE(ThemePalette(config_, "gesture", false).dark);
    EXPECT_FALSE(ThemePalette(light, "gesture", true).dark);
    EXPECT_TRUE(MenuTheme(config_).dark);
}

TEST_F(PaletteTest, ColoursAndBuilders) {
    const ThemePalette dark = ThemePalette::Of(true);
    EXPECT_EQ(dark.text, (lumo::Color{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1}));
    EXPECT_EQ(dark.border, (lumo::Color{1, 1, 1, 0.1f}));
    const ThemePalette light = ThemePalette::Of(false);
    EXPECT_EQ(light.background, (lumo::Color{1, 1, 1, 1}));
    EXPECT_EQ(light.border, (lumo::Color{0, 0, 0, 0.1f}));

    auto text = light.MakeText("Hello", 13, ThemePalette::kSecondaryText);
    EXPECT_EQ(text->fontFamily(), "Segoe UI");
    EXPECT_TRUE(text->color().isExplicit);
    EXPECT_EQ(text->color().rgba, light.secondaryText);

    auto card = dark.MakeCard(text);
    EXPECT_EQ(card->child(), text);
    EXPECT_EQ(card->boxStyle().decoration.background, dark.background);
    EXPECT_EQ(card->boxStyle().decoration.borderWidth, 1.0f);
    EXPECT_EQ(card->boxStyle().decoration.borderColor, dark.border);
    EXPECT_EQ(card->effectiveRadius(), 16.0f);
    ASSERT_EQ(card->boxStyle().decoration.shadows.size(), 1u);
    EXPECT_EQ(card->boxStyle().decoration.shadows[0].color.a, 0.28f);
    EXPECT_EQ(card->boxStyle().decoration.shadows[0].offsetY, 4.0f);
    EXPECT_EQ(light.MakeCard(nullptr)->boxStyle().decoration.shadows[0].color.a, 0.14f);
}

TEST_F(PaletteTest, TheHighContrastThemeGivesTheSystemsColoursWhateverTheStoreSays) {
    // The store asks for the light theme; the system's high-contrast theme wins while it is on.
    Configure({{"general", {{"theme", "light"}}}});
    struct Case {
        const char* name;
        SystemContrast contrast;
        bool dark;
    };
    const Case cases[] = {
        {"high contrast black", {true, 0xFFFFFF, 0x000000, 0x1AEBFF, 0x000000}, true},
        {"high contrast white", {true, 0x000000, 0xFFFFFF, 0x37006E, 0xFFFFFF}, false},
        {"aquatic", {true, 0xFFFAEF, 0x202020, 0x8EE3F0, 0x263B50}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ThemePalette palette(config_, "general", false, c.contrast);
        EXPECT_TRUE(palette.highContrast);
        EXPECT_EQ(palette.dark, c.dark);
        EXPECT_EQ(palette.text, lumo::Color::fromRgb(static_cast<int>(c.contrast.windowText)));
        EXPECT_EQ(palette.secondaryText, palette.text) << "no dimmed text under high contrast";
        EXPECT_EQ(palette.background, lumo::Color::fromRgb(static_cast<int>(c.contrast.window)));
        EXPECT_EQ(palette.border, palette.text) << "a solid border";
        EXPECT_EQ(palette.highlight, lumo::Color::fromRgb(static_cast<int>(c.contrast.highlight)));
        EXPECT_EQ(palette.highlightText, lumo::Color::fromRgb(static_cast<int>(c.contrast.highlightText)));
        auto card = palette.MakeCard(nullptr);
        EXPECT_EQ(card->boxStyle().decoration.borderColor, palette.text);
        EXPECT_TRUE(card->boxStyle().decoration.shadows.empty());
        const MenuTheme menu(palette);
        EXPECT_EQ(menu.border, palette.text);
        EXPECT_EQ(menu.accent, palette.highlight);
        EXPECT_EQ(menu.danger, palette.text);
        EXPECT_EQ(menu.hoverTint.r, palette.highlight.r);
        EXPECT_TRUE(menu.MakeMenuRow(nullptr, 100, 40)->boxStyle().decoration.shadows.empty());
    }
    // Off: the store's choice, as ever.
    const ThemePalette off(config_, "general", true, SystemContrast{});
    EXPECT_FALSE(off.highContrast);
    EXPECT_FALSE(off.dark);
    EXPECT_EQ(off.background, ThemePalette::Of(false).background);
}

void* const kWindow = reinterpret_cast<void*>(0x1234);

struct EntranceFixture : ::testing::Test {
    lumo::test::FakeFrameClock clock;
    lumo::HeadlessWindow window;
    void frameAfter(double ms) {
        clock.advanceMs(ms);
        window.renderFrame(nullptr);
    }
};

TEST_F(EntranceFixture, FadesInOver140Ms) {
    auto entrance = LumoEntrance::create(std::make_shared<lumo::Widget>(), WindowMessageTarget(), true);
    ASSERT_TRUE(entrance->animates()) << "client-area animation is on in the native build";
    EXPECT_EQ(entrance->boxStyle().opacity, 0.0f);
    window.setRootWidget(entrance);
    window.renderFrame(nullptr);
    frameAfter(70);
    EXPECT_GT(entrance->boxStyle().opacity, 0.0f);
    EXPECT_LT(entrance->boxStyle().opacity, 1.0f);
    frameAfter(70);
    EXPECT_EQ(entrance->boxStyle().opacity, 1.0f);
}

TEST_F(EntranceFixture, WithoutAnimationItShowsAtOnce) {
    auto child = std::make_shared<lumo::Widget>();
    auto entrance = LumoEntrance::create(child, WindowMessageTarget(), false);
    EXPECT_EQ(entrance->boxStyle().opacity, 1.0f);
    EXPECT_EQ(entrance->child(), child);
    window.setRootWidget(entrance);
    window.renderFrame(nullptr);
    EXPECT_EQ(entrance->boxStyle().opacity, 1.0f);
}

class ThrowingEntrance : public LumoEntrance {
public:
    using LumoEntrance::LumoEntrance;

protected:
    void applyOpacity(float) override { throw std::runtime_error("no"); }
};

TEST_F(EntranceFixture, AFailingFadeStopsAndClosesItsWindow) {
    PostRecorder recorder;
    auto entrance = std::make_shared<ThrowingEntrance>(std::make_shared<lumo::Widget>(), recorder.To(kWindow), true);
    window.setRootWidget(entrance);
    window.renderFrame(nullptr);
    frameAfter(20);
    frameAfter(20);
    ASSERT_EQ(recorder.posts.size(), 1u) << "one close request, then the fade is stopped";
    EXPECT_EQ(recorder.posts[0], (Post{kWindow, kWindowMsgClose, 0, 0}));
}

TEST(LumoActionButton, EachButtonPostsThroughThePosterItWasHanded) {
    PostRecorder first;
    PostRecorder second;
    auto one = LumoActionButton::create();
    auto other = LumoActionButton::create();
    one->Bind(first.To(kWindow), 0x8426, 1, 0);
    other->Bind(second.To(kWindow), 0x8426, 2, 0);
    one->interaction().onTap();
    other->interaction().onTap();
    EXPECT_EQ(first.posts, std::vector<Post>{(Post{kWindow, 0x8426, 1, 0})});
    EXPECT_EQ(second.posts, std::vector<Post>{(Post{kWindow, 0x8426, 2, 0})});
}

TEST(LumoActionButton, TintsAndBinding) {
    auto button = LumoActionButton::create();
    EXPECT_EQ(button->hoverColor, lumo::Color::fromRgb(0x8b5cf6, 0.12f));
    EXPECT_EQ(button->pressedColor, lumo::Color::fromRgb(0x8b5cf6, 0.22f));

    PostRecorder recorder;
    button->Bind(recorder.To(kWindow), 0x8426, 3, 77);
    EXPECT_TRUE(button->interaction().focusable);
    button->interaction().onTap();
    struct KeyCase {
        int type;
        int key;
        std::vector<Post> expected;
    };
    const Post command{kWindow, 0x8426, 3, 77};
    const Post close{kWindow, kWindowMsgClose, 0, 0};
    const KeyCase keys[] = {
        {lumo::kEventKeyDown, lumo::kKeyEnter, {command}},
        {lumo::kEventKeyDown, lumo::kKeySpace, {command}},
        {lumo::kEventKeyDown, lumo::kKeyEscape, {close}},
        {lumo::kEventKeyUp, lumo::kKeyEnter, {}},
        {lumo::kEventKeyDown, lumo::kKeyA, {}},
        {lumo::kEventKeyDown, lumo::kKeyTab, {}},
    };
    EXPECT_EQ(recorder.posts, std::vector<Post>{command}) << "tap";
    for (const KeyCase& k : keys) {
        recorder.posts.clear();
        lumo::KeyEvent event(k.type, k.key);
        button->interaction().onKey(event);
        EXPECT_EQ(recorder.posts, k.expected) << "key " << k.key << " type " << k.type;
    }
}

}  // namespace
}  // namespace quorv
