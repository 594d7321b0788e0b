#include "settings/framework/color_picker.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/page_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

// Equal within rounding of the colour's trip through hue, saturation and value.
bool SameColour(lumo::Color a, lumo::Color b) {
    return std::fabs(a.r - b.r) < 0.002f && std::fabs(a.g - b.g) < 0.002f && std::fabs(a.b - b.b) < 0.002f &&
           a.a == b.a;
}

TEST(PickerColor, HsvToHex) {
    struct HsvCase {
        PickerColor colour;
        const char* hex;
    };
    const HsvCase cases[] = {
        {{0, 1, 1}, "#ff0000"}, {{120, 1, 0.5f}, "#008000"}, {{240, 1, 1}, "#0000ff"},
        {{0, 0, 1}, "#ffffff"}, {{300, 1, 1}, "#ff00ff"},    {{359.99f, 1, 1}, "#ff0000"},
    };
    for (const HsvCase& c : cases)
        EXPECT_EQ(PickerColorToHex(c.colour), c.hex) << c.colour.hue;
}

TEST(PickerColor, HexToHsv) {
    PickerColor grey{200, 1, 1};
    ASSERT_TRUE(PickerColorFromHex(grey, "#808080"));
    EXPECT_FLOAT_EQ(grey.saturation, 0);
    EXPECT_FLOAT_EQ(grey.value, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(grey.hue, 200) << "a grey keeps its hue";
    PickerColor orange;
    ASSERT_TRUE(PickerColorFromHex(orange, "#FFA500"));
    EXPECT_NEAR(orange.hue, 38.8, 0.05);
    PickerColor pink;
    ASSERT_TRUE(PickerColorFromHex(pink, "#ff0080"));
    EXPECT_GT(pink.hue, 329) << "a negative hue turns positive";
    PickerColor shortForm;
    PickerColor longForm;
    ASSERT_TRUE(PickerColorFromHex(shortForm, "#F80")) << "a stored three-digit colour is read as the overlays read it";
    ASSERT_TRUE(PickerColorFromHex(longForm, "#ff8800"));
    EXPECT_FLOAT_EQ(shortForm.hue, longForm.hue);
    EXPECT_FLOAT_EQ(shortForm.saturation, longForm.saturation);
    EXPECT_FLOAT_EQ(shortForm.value, longForm.value);
    for (const char* bad : {"#12345", "#12345g", "123456a", "#1234567", ""}) {
        PickerColor kept{10, 0.5f, 0.5f};
        EXPECT_FALSE(PickerColorFromHex(kept, bad)) << bad;
        EXPECT_FLOAT_EQ(kept.hue, 10);
    }
}

// The card of the colour setting "/gesture/color" on a window whose root is an overlay.
struct ColourCard {
    ColourCard() {
        f.Config()["gesture"]["color"] = "#3366cc";
        window.onSizeChanged(1000, 800);
        window.setWindowActive(true);
        auto col = f.Column();
        f.page.Input(col, "/gesture/color", "settings.gesture.sensitivity", "", 0, 0, true);
        field = All<lumo::TextField>(col).at(0);
        for (const auto& button : All<lumo::Button>(col))
            if (button->label.empty())
                swatch = button;
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(col)});
        window.setRootWidget(overlay);
        window.renderFrame(nullptr);
    }
    std::shared_ptr<lumo::Widget> Dialog() const {
        return overlay->entries.size() > 1 && !overlay->entries.back()->closing ? overlay->entries.back()->content
                                                                                : nullptr;
    }
    std::shared_ptr<lumo::Button> DialogButton(const std::string& label) const {
        for (const auto& button : All<lumo::Button>(Dialog()))
            if (button->label == label)
                return button;
        return nullptr;
    }
    std::shared_ptr<lumo::TextField> Hex() const { return All<lumo::TextField>(Dialog()).at(0); }
    std::vector<std::shared_ptr<ColorSurface>> Surfaces() const { return All<ColorSurface>(Dialog()); }

    lumo::test::FakeFrameClock clock;
    PageFixture f;
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::TextField> field;
    std::shared_ptr<lumo::Button> swatch;
    std::shared_ptr<lumo::Overlay> overlay;
};

TEST(ColourInput, TheCardKeepsTheTypedCaseAndTheSwatchShowsTheStoredColour) {
    ColourCard c;
    ASSERT_TRUE(c.swatch);
    EXPECT_TRUE(SameColour(c.swatch->background.rgba, lumo::Color::fromRgb(0x3366CC)));
    test::TypeInto(*c.field, "#ABCDEF");
    EXPECT_EQ(c.f.Config()["gesture"]["color"], "#ABCDEF");
    EXPECT_TRUE(SameColour(c.swatch->background.rgba, lumo::Color::fromRgb(0x3366CC))) << "the swatch waits";
    test::TypeInto(*c.field, "#ABCDE");
    EXPECT_EQ(c.f.Config()["gesture"]["color"], "#ABCDEF");
    EXPECT_EQ(c.f.page.draft->invalidPaths.count("/gesture/color"), 1u);
    EXPECT_EQ(c.field->borderColor->rgba, lumo::Color::fromRgb(0xD2323C));
}

TEST(ColourPicker, ApplyStoresLowerCaseOnceAndCancelChangesNothing) {
    ColourCard c;
    c.swatch->interaction().onTap();
    ASSERT_TRUE(c.Dialog());
    EXPECT_EQ(c.Hex()->text, "#3366cc") << "the picker starts from the stored colour";
    ASSERT_EQ(c.Surfaces().size(), 2u);
    test::TypeInto(*c.Hex(), "#00ff0");
    c.DialogButton("Confirm")->interaction().onTap();
    EXPECT_TRUE(c.Dialog()) << "an invalid text keeps the dialog open";
    EXPECT_EQ(c.Hex()->borderColor->rgba, lumo::Color::fromRgb(0xEF4444));
    test::TypeInto(*c.Hex(), "#ABCDEF");
    c.DialogButton("Cancel")->interaction().onTap();
    EXPECT_EQ(c.f.Config()["gesture"]["color"], "#3366cc");
    EXPECT_TRUE(c.f.posted->empty());

    c.clock.advanceMs(500);
    c.window.renderFrame(nullptr);
    c.swatch->interaction().onTap();
    test::TypeInto(*c.Hex(), "#ABCDEF");
    c.DialogButton("Confirm")->interaction().onTap();
    EXPECT_FALSE(c.Dialog());
    EXPECT_EQ(c.f.Config()["gesture"]["color"], "#abcdef");
    EXPECT_EQ(c.field->text, "#abcdef");
    EXPECT_TRUE(SameColour(c.swatch->background.rgba, lumo::Color::fromRgb(0xABCDEF)));
    EXPECT_EQ(c.f.Actions(), std::vector<std::string>{"draft_changed"});
}

TEST(ColourPicker, SurfacesFollowKeysAndDrags) {
    ColourCard c;
    c.swatch->interaction().onTap();
    c.window.renderFrame(nullptr);
    const auto surfaces = c.Surfaces();
    const auto square = surfaces[0]->hueStrip ? surfaces[1] : surfaces[0];
    const auto strip = surfaces[0]->hueStrip ? surfaces[0] : surfaces[1];
    strip->color->hue = 30;
    strip->requestFocus();
    for (int i = 0; i < 9; ++i) {
        c.window.dispatchKey(lumo::kKeyLeft, 0, true);
        c.window.dispatchKey(lumo::kKeyLeft, 0, false);
    }
    EXPECT_FLOAT_EQ(strip->color->hue, 0);
    strip->color->hue = 359;
    c.window.dispatchKey(lumo::kKeyRight, 0, true);
    EXPECT_FLOAT_EQ(strip->color->hue, 359.99f);
    EXPECT_EQ(c.Hex()->text, PickerColorToHex(*strip->color)) << "a surface change rewrites the text";

    const lumo::Point origin = square->localToGlobal({0, 0});
    c.window.dispatchMouseDown(origin.x + 10, origin.y + 10, lumo::kButtonPrimary, 0);
    c.window.dispatchMouseMove(origin.x + square->frame().width + 50, origin.y - 40, 0);
    c.window.dispatchMouseUp(origin.x + square->frame().width + 50, origin.y - 40, lumo::kButtonPrimary, 0);
    EXPECT_FLOAT_EQ(square->color->saturation, 1);
    EXPECT_FLOAT_EQ(square->color->value, 1);
    EXPECT_FALSE(square->dragging);
}

}  // namespace
}  // namespace quorv::settings
