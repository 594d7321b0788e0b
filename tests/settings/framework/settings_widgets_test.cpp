// The settings palette, the small glyphs and the icon button.

#include <gtest/gtest.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/recording_canvas.h"
#include "lumo/core/semantics_tree.h"
#include "lumo/platform/image.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

using test::PageFixture;

lumo::Color WidgetsRgb(int r, int g, int b, float alpha = 1.0f) {
    return {r / 255.0f, g / 255.0f, b / 255.0f, alpha};
}

TEST(SettingsPalette, BothThemesAreTheTable) {
    struct PaletteRow {
        const char* name;
        lumo::Color Palette::*field;
        lumo::Color light;
        lumo::Color dark;
    };
    const PaletteRow rows[] = {
        {"accent", &Palette::accent, WidgetsRgb(139, 92, 246), WidgetsRgb(139, 92, 246)},
        {"background", &Palette::background, WidgetsRgb(250, 250, 250), WidgetsRgb(14, 13, 15)},
        {"surface", &Palette::surface, WidgetsRgb(255, 255, 255), WidgetsRgb(26, 26, 30)},
        {"border", &Palette::border, WidgetsRgb(244, 244, 245), WidgetsRgb(36, 35, 40)},
        {"text", &Palette::text, WidgetsRgb(24, 24, 27), WidgetsRgb(245, 245, 245)},
        {"muted text", &Palette::mutedText, WidgetsRgb(82, 82, 91), WidgetsRgb(163, 163, 163)},
        {"hairline", &Palette::tint, WidgetsRgb(0, 0, 0, 0.06f), WidgetsRgb(255, 255, 255, 0.075f)},
    };
    const Palette light = MakePalette(false);
    const Palette dark = MakePalette(true);
    EXPECT_FALSE(light.dark);
    EXPECT_TRUE(dark.dark);
    for (const PaletteRow& row : rows) {
        EXPECT_EQ(light.*row.field, row.light) << row.name;
        EXPECT_EQ(dark.*row.field, row.dark) << row.name;
    }
    EXPECT_EQ(light.accent, dark.accent);
    EXPECT_EQ(light.accent, lumo::Color::fromRgb(0x8b5cf6));
}

TEST(IconButton, ColoursByGlyphDangerAndTheme) {
    const std::string trash =
        "<path d='M3 6h18M19 6v14c0 1-1 2-2 2H7c-1 0-2-1-2-2V6M8 6V4c0-1 1-2 2-2h4c1 0 2 1 2 2v2'/>";
    const lumo::Color red = WidgetsRgb(239, 68, 68);
    struct IconCase {
        std::string glyph;
        bool danger;
        bool dark;
        const char* stroke;
    };
    const IconCase cases[] = {
        {kCloseGlyph, false, false, "#52525b"},
        {kCloseGlyph, false, true, "#a3a3a3"},
        {kCloseGlyph, true, false, "#ef4444"},
        {kCloseGlyph, true, true, "#ef4444"},
        {trash, false, false, "#18181b"},
        {trash, false, true, "#f5f5f5"},
        {trash, true, false, "#ef4444"},
        {trash, true, true, "#ef4444"},
        // The close test compares the text exactly: other spacing or quotes make an ordinary glyph.
        {"<path d='m18 6-12 12M6 6l12 12' />", false, false, "#18181b"},
        {"<path d=\"m18 6-12 12M6 6l12 12\"/>", false, true, "#f5f5f5"},
    };
    for (const IconCase& c : cases) {
        PageFixture f("/general", c.dark);
        const bool close = c.glyph == kCloseGlyph;
        const lumo::Color expected = c.danger ? red : (close ? f.page.mutedColor : f.page.textColor);
        const auto button = std::make_shared<IconButton>(f.page, "Delete", c.glyph, c.danger, 14);
        const std::string name = c.glyph + (c.danger ? " danger" : "") + (c.dark ? " dark" : " light");
        EXPECT_EQ(IconStroke(c.glyph, c.danger, c.dark), c.stroke) << name;
        EXPECT_EQ(button->foreground, lumo::ColorSpec::fromColor(expected)) << name;
        ASSERT_TRUE(button->hoverColor.has_value());
        EXPECT_EQ(*button->hoverColor, lumo::ColorSpec::fromColor({expected.r, expected.g, expected.b, 0.1f})) << name;
        EXPECT_EQ(button->background, lumo::ColorSpec::fromColor({0, 0, 0, 0})) << name;
        EXPECT_EQ(button->variant, lumo::kButtonText) << name;
        EXPECT_EQ(button->semanticsRecord().label, "Delete");
        EXPECT_TRUE(button->label.empty());
        ASSERT_TRUE(button->icon) << "the glyph decodes: " << name;
    }
}

TEST(IconButton, SvgTextAndPaintCentredInTheBox) {
    EXPECT_EQ(IconSvg(kCloseGlyph, "#52525b"),
              "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 24 24' fill='none' stroke='#52525b' "
              "stroke-width='2.5' stroke-linecap='round' stroke-linejoin='round'><path d='m18 6-12 12M6 6l12 12'/>"
              "</svg>");
    PageFixture f;
    const auto button = std::make_shared<IconButton>(f.page, "Close", kCloseGlyph, false, 14.4f);
    f.Show(lumo::Column::create({lumo::Row::create({button})}));
    EXPECT_EQ(button->frame().width, 24.0f);
    EXPECT_EQ(button->frame().height, 24.0f);
    EXPECT_EQ(button->effectiveRadius(), 6.0f);
    lumo::test::RecordingCanvas canvas;
    button->onPaint(&canvas);
    const auto images = canvas.opsNamed("drawImage");
    ASSERT_EQ(images.size(), 1u);
    EXPECT_FLOAT_EQ(images[0].rect.left, 4.8f);
    EXPECT_FLOAT_EQ(images[0].rect.top, 4.8f);
    EXPECT_FLOAT_EQ(images[0].rect.width(), 14.4f);

    // Without a decoded picture the button paints no image and stays usable.
    button->icon = nullptr;
    lumo::test::RecordingCanvas bare;
    button->onPaint(&bare);
    EXPECT_TRUE(bare.opsNamed("drawImage").empty());
}

TEST(SettingsGlyph, KeepsItsSizeInACrowdedRowAndIsNoAccessibilityNode) {
    PageFixture f;
    auto glyph = std::make_shared<SettingsGlyph>(f.page.textColor, 0);
    auto wide = std::make_shared<lumo::Widget>();
    wide->setSize(200, 16);
    wide->setFlex(1);  // may shrink
    auto row = lumo::Row::create({glyph, wide});
    row->setWidth(40);
    f.Show(lumo::Column::create({row}));
    EXPECT_EQ(glyph->frame().width, 16.0f);
    EXPECT_EQ(glyph->frame().height, 16.0f);
    EXPECT_LT(wide->frame().width, 200.0f) << "the row ran out of space";

    lumo::SemanticsTree tree;
    tree.rebuild(row.get());
    EXPECT_EQ(tree.nodeById(glyph->id()), nullptr);
    EXPECT_NE(tree.nodeById(row->id()), nullptr);
}

TEST(SettingsGlyph, GripIsSixDotsFourApartCentred) {
    for (const float side : {16.0f, 20.0f}) {
        SettingsGlyph glyph(lumo::Color{1, 0, 0, 1}, 1);
        glyph.setFrame({glyph.frame().left, glyph.frame().top, side, side});
        lumo::test::RecordingCanvas canvas;
        glyph.onPaint(&canvas);
        const auto dots = canvas.opsNamed("drawCircle");
        ASSERT_EQ(dots.size(), 6u);
        EXPECT_EQ(canvas.draws().size(), 6u);
        const float c = side / 2;
        const float expected[6][2] = {{c - 2, c - 4}, {c - 2, c}, {c - 2, c + 4},
                                      {c + 2, c - 4}, {c + 2, c}, {c + 2, c + 4}};
        for (int i = 0; i < 6; ++i) {
            EXPECT_FLOAT_EQ((dots[i].rect.left + dots[i].rect.right) / 2, expected[i][0]) << side << " dot " << i;
            EXPECT_FLOAT_EQ((dots[i].rect.top + dots[i].rect.bottom) / 2, expected[i][1]) << side << " dot " << i;
            EXPECT_FLOAT_EQ(dots[i].rect.width(), 1.9f);
            EXPECT_EQ(dots[i].paint.style, lumo::Paint::kFill);
            EXPECT_EQ(dots[i].paint.color, (lumo::Color{1, 0, 0, 1}));
        }
    }
}

TEST(SettingsGlyph, EveryKindDrawsItsShapes) {
    struct GlyphCase {
        int kind;
        std::vector<std::string> draws;
    };
    const GlyphCase cases[] = {
        {0, {"drawLine", "drawLine"}},
        {2, {"drawCircle", "drawLine"}},
        {3, {"drawCircle", "drawLine", "drawCircle"}},
        {4, {"drawLine", "drawLine", "drawLine", "drawLine", "drawCircle"}},
        {9, {"drawLine", "drawLine", "drawLine", "drawLine", "drawCircle"}},  // unknown: the warning
    };
    for (const GlyphCase& c : cases) {
        SettingsGlyph glyph(lumo::Color{0, 0, 0, 1}, c.kind);
        glyph.setFrame({glyph.frame().left, glyph.frame().top, 20, 20});
        lumo::test::RecordingCanvas canvas;
        glyph.onPaint(&canvas);
        EXPECT_EQ(canvas.names(), c.draws) << "kind " << c.kind;
        const auto draws = canvas.draws();
        EXPECT_EQ(draws.front().paint.strokeWidth, 1.7f) << "kind " << c.kind;
        if (c.kind >= 3)
            EXPECT_EQ(draws.back().paint.style, lumo::Paint::kFill) << "the dot is filled";
    }
    SettingsGlyph warning(lumo::Color{0, 0, 0, 1}, 4);
    warning.setFrame({warning.frame().left, warning.frame().top, 20, 20});
    lumo::test::RecordingCanvas canvas;
    warning.onPaint(&canvas);
    const auto first = canvas.draws().front();
    EXPECT_EQ(first.rect, (lumo::Rect{10, 2, 1, 18})) << "apex to the lower left corner";
}

}  // namespace
}  // namespace quorv::settings
