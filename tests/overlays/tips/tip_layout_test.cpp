#include "overlays/tips/tip_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/core/headless_window.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/shared/lumo_entrance.h"
#include "overlays/shared/theme_palette.h"
#include "overlays/tips/tip_card.h"

namespace quorv {
namespace {

const ScreenRect kWork{0, 0, 1920, 1040};

TEST(TipLayout, LimitsFollowTheWorkArea) {
    struct Case {
        int width;
        int height;
        float scale;
        float maxCard;
        float maxText;
        float maxHeight;
    };
    const Case cases[] = {
        {1920, 1040, 1.0f, 380, 314, 1000}, {400, 300, 1.0f, 360, 294, 260},  // a small screen: the work area less 40
        {3840, 2080, 2.0f, 380, 314, 1000},                                   // logical pixels at 200 %
        {600, 400, 2.0f, 260, 194, 160},    {30, 20, 1.0f, 1, 1, 1},          // never below 1
    };
    for (const Case& c : cases) {
        const TipLimits limits = ComputeTipLimits(c.width, c.height, c.scale);
        EXPECT_EQ(limits.maxCardWidth, c.maxCard) << c.width;
        EXPECT_EQ(limits.maxTextWidth, c.maxText) << c.width;
        EXPECT_EQ(limits.availableHeight, c.maxHeight) << c.width;
        EXPECT_EQ(limits.maxTextHeight, std::max(c.maxHeight - 24, 1.0f)) << c.width;
    }
}

TEST(TipLayout, CardSizeAroundTheMeasuredText) {
    const TipLimits wide = ComputeTipLimits(1920, 1040, 1.0f);
    struct Case {
        float textWidth;
        float textHeight;
        TipLimits limits;
        float width;
        float height;
    };
    const Case cases[] = {
        {40, 20, wide, 180, 48},      // one word: the minimum card
        {113.2f, 20, wide, 180, 48},  // 114 + 66 = 180
        {114.5f, 20, wide, 181, 48},
        {314, 40, wide, 380, 66},     // wrapped at the widest text
        {500, 976, wide, 380, 1000},  // the card stops at the available height
        {314, 2000, wide, 380, 1000},
        {-3, -1, wide, 180, 48},
        {50, 20, ComputeTipLimits(150, 100, 1.0f), 110, 48},  // narrower than the minimum on a tiny screen
        {50, 200, ComputeTipLimits(400, 60, 1.0f), 180, 20},
    };
    for (const Case& c : cases) {
        const TipCardSize card = ComputeTipCardSize(c.limits, c.textWidth, c.textHeight);
        EXPECT_EQ(card.width, c.width) << c.textWidth << " x " << c.textHeight;
        EXPECT_EQ(card.height, c.height) << c.textWidth << " x " << c.textHeight;
    }
}

TEST(TipLayout, PlacementNames) {
    EXPECT_EQ(ParseTipPlacement("center"), TipPlacement::Center);
    EXPECT_EQ(ParseTipPlacement("fullscreen"), TipPlacement::Fullscreen);
    EXPECT_EQ(ParseTipPlacement("bottom_right"), TipPlacement::BottomRight);
    EXPECT_EQ(ParseTipPlacement("Center"), TipPlacement::BottomRight);
    EXPECT_EQ(ParseTipPlacement("top_left"), TipPlacement::BottomRight);
    EXPECT_EQ(ParseTipPlacement(""), TipPlacement::BottomRight);
}

TEST(TipLayout, WindowBoundsForEachPlacement) {
    const TipCardSize card{200, 60};
    EXPECT_EQ(PlaceTipWindow(kWork, card, 1.0f, TipPlacement::Fullscreen), (TipWindowBounds{0, 0, 1920, 1040}));
    EXPECT_EQ(PlaceTipWindow({100, 50, 1380, 850}, card, 1.0f, TipPlacement::Fullscreen),
              (TipWindowBounds{100, 50, 1280, 800}));
    EXPECT_EQ(PlaceTipWindow(kWork, card, 1.0f, TipPlacement::Center), (TipWindowBounds{836, 466, 248, 108}));
    EXPECT_EQ(PlaceTipWindow(kWork, card, 1.0f, TipPlacement::BottomRight),
              (TipWindowBounds{1920 + 4 - 248, 1040 + 4 - 108, 248, 108}));
    EXPECT_EQ(PlaceTipWindow({-1280, 0, 0, 760}, card, 1.5f, TipPlacement::Center),
              (TipWindowBounds{-826, 299, 372, 162}));
}

TEST(TipLayout, BottomRightPutsTheCard20In) {
    for (float scale : {1.0f, 1.25f, 1.5f, 2.0f}) {
        const ScreenRect work{-1920, 0, 0, 1040};
        const TipCardSize card{180, 48};
        const TipWindowBounds b = PlaceTipWindow(work, card, scale, TipPlacement::BottomRight);
        // The card sits centred in the window, inside a 24 margin.
        const float cardRight = b.x + (b.width + card.width * scale) / 2.0f;
        const float cardBottom = b.y + (b.height + card.height * scale) / 2.0f;
        EXPECT_NEAR(work.right - cardRight, 20 * scale, 1.0f) << scale;
        EXPECT_NEAR(work.bottom - cardBottom, 20 * scale, 1.0f) << scale;
    }
}

TEST(TipLayout, AnyCardStaysInsideTheWorkArea) {
    const ScreenRect work{0, 0, 400, 300};
    const TipLimits limits = ComputeTipLimits(400, 300, 1.0f);
    const TipCardSize card = ComputeTipCardSize(limits, 10000, 10000);
    EXPECT_EQ(card.height, 260);
    for (TipPlacement placement : {TipPlacement::BottomRight, TipPlacement::Center, TipPlacement::Fullscreen}) {
        const TipWindowBounds b = PlaceTipWindow(work, card, 1.0f, placement);
        EXPECT_GE(b.x, work.left);
        EXPECT_GE(b.y, work.top);
        EXPECT_LE(b.x + b.width, work.right);
        EXPECT_LE(b.y + b.height, work.bottom);
    }
}

TEST(TipLayout, HideTimer) {
    EXPECT_EQ(TipTimerMs(-5), 1u);
    EXPECT_EQ(TipTimerMs(0), 1u);
    EXPECT_EQ(TipTimerMs(1), 1u);
    EXPECT_EQ(TipTimerMs(2), 2u);
    EXPECT_EQ(TipTimerMs(3000), 3000u);
    EXPECT_EQ(TipTimerMs(1LL << 40), 0xFFFFFFFFu);
}

std::string LongText(int words) {
    std::string text;
    for (int i = 0; i < words; ++i) {
        text += i == 0 ? "tip" : " tip";
    }
    return text;
}

TEST(TipCard, SizedForItsText) {
    const ThemePalette palette = ThemePalette::Of(false);
    const TipLimits wide = ComputeTipLimits(1920, 1040, 1.0f);
    const TipContent word = BuildTipContent("Copied", palette, wide, 1.0f, TipPlacement::BottomRight);
    EXPECT_EQ(word.cardSize.width, 180);
    EXPECT_EQ(word.cardSize.height, 48);

    const TipContent wrapped = BuildTipContent(LongText(80), palette, wide, 1.0f, TipPlacement::BottomRight);
    // Lines break between words: the widest line ends within a word of the 314 text width.
    EXPECT_LE(wrapped.cardSize.width, 380);
    EXPECT_GT(wrapped.cardSize.width, 340);
    EXPECT_GT(wrapped.cardSize.height, 48) << "the text wraps to more lines";

    const TipContent larger = BuildTipContent(LongText(80), palette, wide, 1.5f, TipPlacement::BottomRight);
    EXPECT_GT(larger.cardSize.height, wrapped.cardSize.height) << "measured at the window's text scale";

    const TipContent small =
        BuildTipContent(LongText(80), palette, ComputeTipLimits(400, 800, 1.0f), 1.0f, TipPlacement::BottomRight);
    EXPECT_LE(small.cardSize.width, 360);
    EXPECT_GT(small.cardSize.width, 320);

    const TipContent tall =
        BuildTipContent(LongText(6000), palette, ComputeTipLimits(1920, 300, 1.0f), 1.0f, TipPlacement::BottomRight);
    EXPECT_EQ(tall.cardSize.height, 260) << "cut to the work area's height";
}

TEST(TipCard, CentredInItsWindowWithABackdropForFullscreen) {
    const ThemePalette palette = ThemePalette::Of(true);
    const TipLimits limits = ComputeTipLimits(1280, 760, 1.0f);
    for (TipPlacement placement : {TipPlacement::Center, TipPlacement::Fullscreen}) {
        const TipContent content = BuildTipContent("Saved to Pictures", palette, limits, 1.0f, placement);
        const TipWindowBounds bounds = PlaceTipWindow({0, 0, 1280, 760}, content.cardSize, 1.0f, placement);
        lumo::WindowOptions options;
        options.width = bounds.width;
        options.height = bounds.height;
        lumo::HeadlessWindow window(options);
        window.setRootWidget(LumoEntrance::create(content.root, WindowMessageTarget(), false));
        window.renderFrame(nullptr);
        EXPECT_EQ(content.card->frame().width, content.cardSize.width);
        EXPECT_EQ(content.card->frame().height, content.cardSize.height);
        EXPECT_NEAR(content.card->frame().left, (bounds.width - content.cardSize.width) / 2.0f, 0.5f);
        EXPECT_NEAR(content.card->frame().top, (bounds.height - content.cardSize.height) / 2.0f, 0.5f);
        const bool dimmed = content.root->boxStyle().decoration.background.a > 0.0f;
        EXPECT_EQ(dimmed, placement == TipPlacement::Fullscreen);
    }
}

// A tip that names a file deep in the data folder: the path wraps between its folders, never inside the file
// name at its end, and the text read out is the tip's own.
TEST(TipCard, ALongPathWrapsBetweenItsFoldersAndKeepsTheFileNameWhole) {
    const std::string folder = "C:\\Users\\someone\\AppData\\Roaming\\Quorv\\";
    const std::string name = "config.json.broken-20261216-101010";
    const std::string text = folder + "config.json could not be read: it is not valid JSON at line 3, column 1. The "
                                      "settings are back to their defaults; your file was kept as " +
                             folder + name + ".";
    const ThemePalette palette = ThemePalette::Of(false);
    const TipLimits limits = ComputeTipLimits(1280, 800, 1.0f);
    const TipContent content = BuildTipContent(text, palette, limits, 1.0f, TipPlacement::BottomRight);
    const TipWindowBounds bounds = PlaceTipWindow({0, 0, 1280, 800}, content.cardSize, 1.0f, TipPlacement::BottomRight);
    lumo::WindowOptions options;
    options.width = bounds.width;
    options.height = bounds.height;
    lumo::HeadlessWindow window(options);
    window.setRootWidget(LumoEntrance::create(content.root, WindowMessageTarget(), false));
    window.renderFrame(nullptr);

    std::shared_ptr<lumo::Text> label;
    std::vector<std::shared_ptr<lumo::Widget>> pending{content.root};
    while (!pending.empty() && !label) {
        const auto widget = pending.back();
        pending.pop_back();
        label = std::dynamic_pointer_cast<lumo::Text>(widget);
        widget->forEachChild([&pending](const std::shared_ptr<lumo::Widget>& child) { pending.push_back(child); });
    }
    ASSERT_TRUE(label);
    const lumo::TextLayout& layout = label->layoutText(label->frame().width, label->frame().height);
    ASSERT_GT(layout.lines.size(), 2u) << "the tip wraps";
    EXPECT_FALSE(label->isCut()) << "the whole tip is shown";
    std::string shown;
    bool nameWhole = false;
    for (const auto& line : layout.lines) {
        std::string plain;
        for (std::size_t at = 0; at < line.text.size(); ++at) {
            if (line.text.compare(at, 3, "\xE2\x80\x8B") == 0)
                at += 2;  // the wrap points
            else
                plain += line.text[at];
        }
        nameWhole = nameWhole || plain.find(name) != std::string::npos;
        EXPECT_FALSE(plain.size() >= 2 && plain.compare(plain.size() - 2, 2, "C:") == 0) << "line: " << plain;
        shown += plain;
    }
    EXPECT_TRUE(nameWhole) << "the kept file's name on one line";
    EXPECT_NE(shown.find(folder), std::string::npos) << "the folder shown whole, across lines";
    EXPECT_EQ(label->semantics().label, text);
}

}  // namespace
}  // namespace quorv
