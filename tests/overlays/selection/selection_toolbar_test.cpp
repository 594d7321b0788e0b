#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/image.h"
#include "lumo/platform/surface.h"
#include "overlays/popup/popup_placement.h"
#include "overlays/selection/selection_toolbar_model.h"
#include "overlays/selection/selection_toolbar_widgets.h"
#include "overlays/shared/text_replace.h"
#include "tests/lumo/core/recording_canvas.h"
#include "tests/lumo/widgets/label_fit.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

using nlohmann::json;

TEST(SelectionToolbarButtons, OnlyEnabledEntriesThatNameAnActionShow) {
    struct Case {
        const char* name;
        const char* config;
        std::vector<ToolbarButton> expected;
    };
    const Case cases[] = {
        {"no section", R"({})", {}},
        {"section not an object", R"({"selection_toolbar": []})", {}},
        {"no buttons", R"({"selection_toolbar": {"enabled": true}})", {}},
        {"buttons not an array", R"({"selection_toolbar": {"buttons": {"action": "copy"}}})", {}},
        {"all disabled", R"({"selection_toolbar": {"buttons": [{"action": "copy", "enabled": false}]}})", {}},
        {"no or empty action",
         R"({"selection_toolbar": {"buttons": [{"enabled": true}, {"action": "", "enabled": true},
                                                {"action": 3, "enabled": true}]}})",
         {}},
        {"order kept, icon defaults to zap",
         R"({"selection_toolbar": {"buttons": [{"action": "b", "enabled": true, "icon": "copy"},
                                                {"action": "a", "enabled": true},
                                                {"action": "c", "enabled": true, "icon": 7}]}})",
         {{"b", "copy"}, {"a", "zap"}, {"c", "zap"}}},
        {"a broken entry is skipped, the others stay",
         R"({"selection_toolbar": {"buttons": ["copy", {"action": "x", "enabled": "yes"},
                                                {"action": "y"}, {"action": "z", "enabled": true}]}})",
         {{"z", "zap"}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ReadToolbarButtons(json::parse(c.config)), c.expected) << c.name;
    }
}

TEST(SelectionToolbarButtons, TheDefaultConfigurationShowsFiveButtons) {
    const test_support::LoadedResources resources;
    const std::optional<ResourceView> file = resources.Get("default_config.json");
    ASSERT_TRUE(file);
    const std::vector<ToolbarButton> expected = {{"translate_google", "translate"},
                                                 {"search_baidu", "search"},
                                                 {"base64_encode", "code"},
                                                 {"generate_qrcode", "qr-code"},
                                                 {"copy", "copy"}};
    EXPECT_EQ(ReadToolbarButtons(json::parse(file->text())), expected);
}

TEST(SelectionToolbarIcons, UnknownOrMissingIconsFallBackToZap) {
    const json set = {{"zap", "<svg zap/>"}, {"copy", "<svg copy/>"}, {"odd", 5}};
    EXPECT_EQ(ToolbarIconSvg(set, "copy"), "<svg copy/>");
    EXPECT_EQ(ToolbarIconSvg(set, "nonesuch"), "<svg zap/>");
    EXPECT_EQ(ToolbarIconSvg(set, ""), "<svg zap/>");
    EXPECT_EQ(ToolbarIconSvg(set, "odd"), "<svg zap/>") << "a name whose entry is not a text";
    EXPECT_THROW(ToolbarIconSvg(json{{"copy", "<svg/>"}}, "x"), std::runtime_error);
    EXPECT_THROW(ToolbarIconSvg(json::array(), "zap"), std::runtime_error);
}

TEST(SelectionToolbarIcons, RecolouringReplacesEveryCurrentColor) {
    const std::string svg = R"(<svg stroke="currentColor"><path fill="currentColor"/></svg>)";
    EXPECT_EQ(ColourToolbarIcon(svg, true), R"(<svg stroke="#f5f5f5"><path fill="#f5f5f5"/></svg>)");
    EXPECT_EQ(ColourToolbarIcon(svg, false), R"(<svg stroke="#18181b"><path fill="#18181b"/></svg>)");
    EXPECT_EQ(ReplaceAllText("aaa", "a", "aa"), "aaaaaa") << "a replacement holding the pattern ends";
    EXPECT_EQ(ReplaceAllText("abc", "", "x"), "abc");
}

// Counts the pixels the icon covers when drawn at 18 x 18 on a clear surface.
int CoveredPixels(const lumo::Image& image) {
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(18, 18);
    if (!target || !target->beginFrame()) {
        return -1;
    }
    target->canvas()->beginFrame(18, 18, 1.0f);
    target->canvas()->clear({0, 0, 0, 0});
    target->canvas()->drawImage(image, 0, 0, 18, 18, nullptr, 1.0f);
    if (!target->present()) {
        return -1;
    }
    int covered = 0;
    for (std::uint32_t pixel : target->snapshot().pixels) {
        covered += (pixel >> 24) != 0 ? 1 : 0;
    }
    return covered;
}

TEST(SelectionToolbarIcons, TheEmbeddedSetHoldsEveryNameAsAStrokedLineIcon) {
    const std::set<std::string> names = {"search",
                                         "translate",
                                         "copy",
                                         "paste",
                                         "link",
                                         "external-link",
                                         "globe",
                                         "zap",
                                         "sparkles",
                                         "wand",
                                         "book",
                                         "file-text",
                                         "clipboard",
                                         "terminal",
                                         "settings",
                                         "scissors",
                                         "camera",
                                         "pin",
                                         "eye",
                                         "image",
                                         "mail",
                                         "message",
                                         "star",
                                         "home",
                                         "folder",
                                         "calculator",
                                         "refresh",
                                         "arrow-left",
                                         "arrow-right",
                                         "arrow-up",
                                         "arrow-down",
                                         "chevrons-left",
                                         "chevrons-right",
                                         "plus",
                                         "minus",
                                         "check",
                                         "alert",
                                         "info",
                                         "help",
                                         "lock",
                                         "unlock",
                                         "shield",
                                         "clock",
                                         "calendar",
                                         "download",
                                         "upload",
                                         "save",
                                         "trash",
                                         "edit",
                                         "pen",
                                         "highlighter",
                                         "list",
                                         "code",
                                         "qr-code",
                                         "hash",
                                         "cpu",
                                         "database",
                                         "cloud",
                                         "wifi",
                                         "printer",
                                         "mic",
                                         "share",
                                         "bell",
                                         "filter",
                                         "x"};
    ASSERT_EQ(names.size(), 65u);
    const test_support::LoadedResources resources;
    const std::optional<ResourceView> file = resources.Get("selection_toolbar_icons.json");
    ASSERT_TRUE(file) << "the embedded archive carries the icon set";
    const json set = json::parse(file->text());
    ASSERT_TRUE(set.is_object());
    std::set<std::string> present;
    const std::regex colour(R"((#[0-9a-fA-F]{3,8}\b|rgba?\(|hsla?\())");
    const std::regex paint(R"re((fill|stroke)="([^"]*)")re");
    for (const auto& [name, value] : set.items()) {
        present.insert(name);
        ASSERT_TRUE(value.is_string()) << name;
        const std::string svg = value.get<std::string>();
        EXPECT_NE(svg.find(R"(width="18" height="18")"), std::string::npos) << name;
        EXPECT_NE(svg.find(R"(viewBox="0 0 24 24")"), std::string::npos) << name;
        EXPECT_NE(svg.find(R"(stroke="currentColor")"), std::string::npos) << name;
        EXPECT_NE(svg.find(R"(stroke-width="2.15")"), std::string::npos) << name;
        EXPECT_FALSE(std::regex_search(svg, colour)) << name << " names a colour of its own";
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), paint); it != std::sregex_iterator(); ++it) {
            const std::string value = (*it)[2];
            EXPECT_TRUE(value == "none" || value == "currentColor") << name << ": " << (*it)[0];
        }
        for (const bool dark : {false, true}) {
            const std::string coloured = ColourToolbarIcon(svg, dark);
            const std::shared_ptr<lumo::Image> image = lumo::Image::fromData(coloured.data(), coloured.size());
            ASSERT_TRUE(image && !image->empty()) << name;
            EXPECT_EQ(image->width(), 18.0f) << name;
            EXPECT_GT(CoveredPixels(*image), 10) << name << " draws next to nothing";
        }
    }
    EXPECT_EQ(present, names);
}

TEST(SelectionToolbarLayout, TheCardFitsTheWorkAreaOrScrolls) {
    struct Case {
        std::size_t buttons;
        int workWidth;
        float scale;
        ToolbarCard expected;
    };
    const Case cases[] = {
        {5, 1920, 1.0f, {190, 46, 190, false}},                                            // 5 x 34 + 4 x 2 + 12
        {1, 1920, 1.0f, {46, 46, 46, false}},     {5, 3840, 2.0f, {190, 46, 190, false}},  // logical pixels
        {60, 1920, 1.0f, {1896, 58, 2170, true}},  // more than fit: the work area less 24, taller for the bar
        {60, 1920, 1.5f, {1256, 58, 2170, true}}, {5, 100, 1.0f, {76, 58, 190, true}},
        {5, 10, 1.0f, {1, 58, 190, true}},  // never below one pixel
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ComputeToolbarCard(c.buttons, c.workWidth, c.scale), c.expected)
            << c.buttons << " buttons on " << c.workWidth << " at " << c.scale;
    }
}

TEST(SelectionToolbarLayout, TheWindowHoldsTheCardAndTheTooltipBand) {
    const ScreenRect work{0, 0, 1920, 1040};
    const ToolbarCard card = ComputeToolbarCard(5, 1920, 1.0f);
    struct Case {
        const char* name;
        ScreenRect work;
        ScreenRect card;
        ToolbarCard size;
        float scale;
        ToolbarWindow expected;
    };
    const Case cases[] = {
        {"tooltip above", work, {500, 300, 690, 346}, card, 1.0f, {475, 260, 240, 126, 25, 40, 8}},
        {"near the top the tooltip goes below", work, {500, 10, 690, 56}, card, 1.0f, {475, -30, 240, 126, 25, 40, 94}},
        {"clamped at the left edge", work, {0, 300, 190, 346}, card, 1.0f, {0, 260, 240, 126, 0, 40, 8}},
        {"clamped at the right edge", work, {1730, 300, 1920, 346}, card, 1.0f, {1680, 260, 240, 126, 50, 40, 8}},
        {"at 150 %", work, {500, 300, 785, 369}, card, 1.5f, {463, 240, 360, 189, 24.666666f, 40, 8}},
        {"narrow work area", {0, 0, 200, 600}, {5, 300, 195, 346}, card, 1.0f, {0, 260, 200, 126, 5, 40, 8}},
        {"scrolling card",
         work,
         {12, 300, 1908, 358},
         ComputeToolbarCard(60, 1920, 1.0f),
         1.0f,
         {0, 260, 1920, 138, 12, 40, 8}},
    };
    for (const Case& c : cases) {
        const ToolbarWindow placed = PlaceToolbarWindow(c.work, c.card, c.size, c.scale);
        EXPECT_EQ(placed.left, c.expected.left) << c.name;
        EXPECT_EQ(placed.top, c.expected.top) << c.name;
        EXPECT_EQ(placed.width, c.expected.width) << c.name;
        EXPECT_EQ(placed.height, c.expected.height) << c.name;
        EXPECT_FLOAT_EQ(placed.cardLeft, c.expected.cardLeft) << c.name;
        EXPECT_FLOAT_EQ(placed.cardTop, c.expected.cardTop) << c.name;
        EXPECT_FLOAT_EQ(placed.tooltipY, c.expected.tooltipY) << c.name;
    }
}

TEST(PopupPlacement, CentredBelowThePointOrFlippedAndClamped) {
    const ScreenRect work{0, 0, 1000, 800};
    struct Case {
        const char* name;
        ScreenPoint point;
        float width;
        float height;
        float margin;
        float scale;
        bool centred;
        ScreenRect content;
    };
    const Case cases[] = {
        {"centred below", {500, 300}, 190, 46, 20, 1.0f, true, {405, 330, 595, 376}},
        {"centred, odd width", {500, 300}, 191, 46, 20, 1.0f, true, {405, 330, 596, 376}},
        {"centred above near the bottom", {500, 780}, 190, 46, 20, 1.0f, true, {405, 704, 595, 750}},
        {"centred at the left edge", {20, 300}, 190, 46, 20, 1.0f, true, {0, 330, 190, 376}},
        {"centred at the right edge", {995, 300}, 190, 46, 20, 1.0f, true, {810, 330, 1000, 376}},
        {"at 200 %", {500, 300}, 100, 20, 10, 2.0f, true, {400, 360, 600, 400}},
        {"corner at the point", {500, 300}, 238, 100, 8, 1.0f, false, {500, 300, 738, 400}},
        {"opens left at the right edge", {900, 300}, 238, 100, 8, 1.0f, false, {662, 300, 900, 400}},
        {"opens up at the bottom", {500, 750}, 238, 100, 8, 1.0f, false, {500, 650, 738, 750}},
        {"larger than the work area", {500, 300}, 1200, 900, 8, 1.0f, false, {0, 0, 1200, 900}},
    };
    for (const Case& c : cases) {
        const PopupPlacement placed =
            PlacePopupNearPoint(work, c.point, c.width, c.height, c.margin, c.scale, c.centred);
        EXPECT_EQ(placed.content.left, c.content.left) << c.name;
        EXPECT_EQ(placed.content.top, c.content.top) << c.name;
        EXPECT_EQ(placed.content.right, c.content.right) << c.name;
        EXPECT_EQ(placed.content.bottom, c.content.bottom) << c.name;
        const int g = static_cast<int>(std::ceil(c.margin * c.scale));
        EXPECT_EQ(placed.window.left, c.content.left - g) << c.name;
        EXPECT_EQ(placed.window.bottom, c.content.bottom + g) << c.name;
    }
}

std::string ZapSvg(const ResourceManager& resources) {
    return json::parse(std::string(resources.Get("selection_toolbar_icons.json")->text())).at("zap").get<std::string>();
}

struct ToolbarContentFixture : ::testing::Test {
    const test_support::LoadedResources resources;
    ToolbarContent Build(std::size_t buttons, std::uint64_t generation) {
        std::vector<ToolbarButtonView> views;
        for (std::size_t i = 0; i < buttons; ++i) {
            views.push_back({"a" + std::to_string(i), "Label " + std::to_string(i), ZapSvg(resources)});
        }
        const ToolbarCard card = ComputeToolbarCard(buttons, 1920, 1.0f);
        ToolbarReplies replies;
        replies.press = [this, generation](std::size_t index) {
            answers.push_back("press " + std::to_string(index) + " of " + std::to_string(generation));
        };
        replies.dismiss = [this, generation] { answers.push_back("dismiss of " + std::to_string(generation)); };
        ToolbarContent content = BuildToolbarContent(views, ThemePalette::Of(true), card, replies);
        const ToolbarWindow placed = PlaceToolbarWindow({0, 0, 1920, 1040}, {400, 300, 590, 346}, card, 1.0f);
        PlaceToolbarCard(content, placed);
        window.onSizeChanged(placed.width, placed.height);
        window.setRootWidget(content.surface);
        window.renderFrame(nullptr);
        return content;
    }
    // What the buttons answered, in order.
    std::vector<std::string> answers;
    lumo::HeadlessWindow window;
};

TEST_F(ToolbarContentFixture, ButtonsAnswerTheirIndexAndEscapeDismisses) {
    const ToolbarContent content = Build(3, 41);
    ASSERT_EQ(content.buttons.size(), 3u);
    EXPECT_EQ(content.card->frame().width, 118.0f);  // 3 x 34 + 2 x 2 + 12
    EXPECT_EQ(content.card->frame().height, 46.0f);
    const auto& second = content.buttons[1];
    EXPECT_EQ(second->frame().width, 34.0f);
    const lumo::Point at = second->localToGlobal({17, 17});
    window.dispatchMouseDown(at.x, at.y, 1, 0);
    window.dispatchMouseUp(at.x, at.y, 1, 0);
    EXPECT_EQ(answers, std::vector<std::string>{"press 1 of 41"});
    answers.clear();
    for (int key : {lumo::kKeyEnter, lumo::kKeySpace, lumo::kKeyEscape}) {
        lumo::KeyEvent down(lumo::kEventKeyDown, key);
        content.buttons[2]->interaction().onKey(down);
    }
    EXPECT_EQ(answers, (std::vector<std::string>{"press 2 of 41", "press 2 of 41", "dismiss of 41"}));
}

TEST_F(ToolbarContentFixture, HoverNamesTheButtonInTheBubble) {
    const ToolbarContent content = Build(2, 1);
    EXPECT_EQ(content.surface->tooltipText(), "");
    const lumo::Point first = content.buttons[0]->localToGlobal({17, 17});
    window.dispatchMouseMove(first.x, first.y, 0);
    EXPECT_EQ(content.surface->tooltipText(), "Label 0");
    lumo::test::RecordingCanvas canvas;
    content.surface->onPaint(&canvas);
    const auto bubbles = canvas.opsNamed("drawRoundRect");
    ASSERT_EQ(bubbles.size(), 1u);
    EXPECT_FLOAT_EQ(bubbles[0].rect.top, 8.0f);
    EXPECT_FLOAT_EQ(bubbles[0].rect.bottom, 36.0f);
    EXPECT_FLOAT_EQ(bubbles[0].rect.left + bubbles[0].rect.right, content.surface->frame().width) << "centred";
    window.dispatchMouseMove(2, 2, 0);
    EXPECT_EQ(content.surface->tooltipText(), "");
    canvas.reset();
    content.surface->onPaint(&canvas);
    EXPECT_TRUE(canvas.opsNamed("drawRoundRect").empty()) << "no bubble without a hovered button";
}

// What the bubble's text is drawn with.
class ParagraphCanvas : public lumo::test::RecordingCanvas {
public:
    void drawParagraph(std::string_view text, float, float, const lumo::Font& font, const lumo::Paint&, float maxWidth,
                       float, int, int maxLines, int overflow, float) override {
        shown = {std::string(text), font.measureText(text).width, maxWidth, maxLines, overflow};
    }
    struct Shown {
        std::string text;
        float textWidth = 0;
        float maxWidth = 0;
        int maxLines = 0;
        int overflow = 0;
    } shown;
};

// The window grows for the widest button name up to its limit: in every shipped language each action's name
// is drawn whole in its bubble, or the window is at its limit and the name ends in an ellipsis.
TEST(SelectionToolbarLanguages, EveryActionNameFitsItsBubbleOrEndsInAnEllipsis) {
    lumo::test::ScriptWidthText measurer;
    const test_support::LoadedResources resources;
    const json languages = json::parse(std::string(resources.Get("default_language.json")->text()));
    ASSERT_EQ(languages.size(), 10u);
    const ToolbarCard card = ComputeToolbarCard(3, 1280, 1.0f);
    std::size_t names = 0;
    std::size_t atLimit = 0;
    for (const auto& table : languages) {
        for (const auto& [id, name] : table.at("actions").items()) {
            ++names;
            const std::vector<ToolbarButtonView> views{{id, name.get<std::string>(), ""}, {"copy", "Copy", ""}};
            const ToolbarWindow placed =
                PlaceToolbarWindow({0, 0, 1280, 760}, {500, 300, 500 + static_cast<int>(card.width), 346}, card, 1.0f,
                                   ToolbarTooltipTextWidth(views));
            ToolbarSurface surface(ThemePalette::Of(false), placed.tooltipY);
            surface.setFrame({surface.frame().left, surface.frame().top, static_cast<float>(placed.width),
                              static_cast<float>(placed.height)});
            surface.setTooltipText(views[0].label);
            ParagraphCanvas canvas;
            surface.onPaint(&canvas);
            const ParagraphCanvas::Shown& shown = canvas.shown;
            ASSERT_EQ(shown.text, views[0].label);
            const bool whole = shown.textWidth <= shown.maxWidth + 0.5f;
            const bool ellipsis = shown.maxLines == 1 && shown.overflow == 1;
            if (!whole)
                ++atLimit;
            EXPECT_TRUE(whole || (placed.width == static_cast<int>(kToolbarWindowMaxWidth) && ellipsis))
                << table["metadata"]["key"] << " \"" << shown.text << "\" " << shown.textWidth << " in "
                << shown.maxWidth << " (window " << placed.width << ")";
        }
    }
    EXPECT_GT(names, 820u);
    EXPECT_LT(atLimit, names / 20) << "few names need the ellipsis";
}

TEST(ToolbarIconWidget, ABrokenSvgCannotBeLoaded) {
    EXPECT_THROW(ToolbarIcon("<svg", false), std::runtime_error);
    EXPECT_THROW(ToolbarIcon("not an image", true), std::runtime_error);
}

}  // namespace
}  // namespace quorv
