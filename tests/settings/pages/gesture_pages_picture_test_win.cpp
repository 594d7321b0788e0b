// The gesture pages as the settings window paints them (the whole shell, with the platform's fonts),
// rendered off screen. With QUORV_PAGE_PICTURES set to a folder, each picture is also written there as a
// binary PPM, for the reference pictures under tests/settings/pages/references/.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "lumo/core/fake_clock.h"
#include "lumo/core/widget.h"
#include "lumo/platform/surface.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/gesture_overlay_probe.h"
#include "settings/pages/gesture_preview.h"
#include "settings/pages/gesture_rule_list.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using test::All;
using test::PagesFixture;

constexpr int kPictureWidth = 1100;
constexpr int kPictureHeight = 720;

struct GesturePicture {
    explicit GesturePicture(const std::string& path) : f(path) {
        f.Resize(kPictureWidth, kPictureHeight);
        f.ShowShell();
    }
    // Paints frames until the entrance animations are over; the last frame's pixels.
    lumo::SurfaceSnapshot Paint() {
        auto surface = lumo::Surface::createOffscreen(kPictureWidth, kPictureHeight);
        EXPECT_TRUE(surface);
        if (!surface)
            return {};
        // The page's entrance takes 450 ms.
        for (int frame = 0; frame < 6; ++frame) {
            clock.advanceMs(100);
            f.window.requestRepaint(lumo::Rect{});
            EXPECT_TRUE(surface->beginFrame());
            f.window.renderFrame(surface->canvas());
            EXPECT_TRUE(surface->present());
        }
        return surface->snapshot();
    }
    lumo::test::FakeFrameClock clock;
    PagesFixture f;
};

// Pixels of the colour (premultiplied ARGB of an opaque colour), within a small tolerance per channel.
int CountColour(const lumo::SurfaceSnapshot& shot, lumo::Color colour) {
    const auto channel = [](std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xff); };
    const int r = static_cast<int>(colour.r * 255 + 0.5f), g = static_cast<int>(colour.g * 255 + 0.5f),
              b = static_cast<int>(colour.b * 255 + 0.5f);
    int count = 0;
    for (std::uint32_t p : shot.pixels)
        count +=
            std::abs(channel(p, 16) - r) <= 6 && std::abs(channel(p, 8) - g) <= 6 && std::abs(channel(p, 0) - b) <= 6;
    return count;
}

void KeepPicture(const lumo::SurfaceSnapshot& shot, const std::string& name) {
    const char* folder = std::getenv("QUORV_PAGE_PICTURES");
    if (!folder || shot.empty())
        return;
    const std::string file = std::string(folder) + "/" + name + ".ppm";
    FILE* out = std::fopen(file.c_str(), "wb");
    ASSERT_TRUE(out) << file;
    std::fprintf(out, "P6\n%d %d\n255\n", shot.width, shot.height);
    for (std::uint32_t p : shot.pixels) {
        const unsigned char rgb[3] = {static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                                      static_cast<unsigned char>(p)};
        std::fwrite(rgb, 1, 3, out);
    }
    std::fclose(out);
}

TEST(GesturePagePictures, ShapeListShowsTheCardsPictures) {
    GesturePicture picture("/gesture_list");
    const auto shot = picture.Paint();
    EXPECT_GT(CountColour(shot, MakePalette(false).accent), 2000) << "the accent strokes of the pictures";
    KeepPicture(shot, "gesture_list");
}

TEST(GesturePagePictures, ShapePageShowsAStrokeDrawnOnItsCanvas) {
    GesturePicture picture("/gesture_list/0");
    picture.Paint();
    const auto canvas = All<GestureCanvas>(picture.f.root).at(0);
    // A "V" drawn with the left button, the release outside the canvas.
    const lumo::Point a = canvas->localToGlobal({40, 40});
    auto& window = picture.f.window;
    window.dispatchMouseMove(a.x, a.y, 0);
    window.dispatchMouseDown(a.x, a.y, lumo::kButtonPrimary, 0);
    for (int i = 1; i <= 20; ++i) {
        const lumo::Point p = canvas->localToGlobal({40 + 15.0f * i, 40 + (i <= 10 ? 16.0f * i : 16.0f * (20 - i))});
        window.dispatchMouseMove(p.x, p.y, 0);
    }
    window.dispatchMouseUp(a.x + 400, a.y - 80, lumo::kButtonPrimary, 0);
    EXPECT_FALSE(canvas->drawing);
    const std::string path = picture.f.Config()["gesture_list"][0]["path"];
    EXPECT_EQ(ParseGesturePath(path, false).size(), 22u) << "the press, 20 moves and the release: " << path;
    const auto shot = picture.Paint();
    EXPECT_GT(CountColour(shot, picture.f.page.textColor), 1500) << "the stroke in the text colour";
    KeepPicture(shot, "gesture_shape");
}

TEST(GesturePagePictures, RulePagesAndTheShapePicker) {
    GesturePicture global("/match_global");
    const auto globalShot = global.Paint();
    EXPECT_GT(CountColour(globalShot, MakePalette(false).accent), 500);
    KeepPicture(globalShot, "gesture_rules_global");

    GesturePicture custom("/match_custom");
    custom.Paint();
    // The shape cell of the selected group's first rule opens the picker of every shape.
    const auto cell = All<RuleGesturePreview>(custom.f.root).at(0)->parent()->parent();
    custom.f.Tap(*cell);
    const auto shot = custom.Paint();
    const auto picker = test::ShownEntry(custom.f);
    ASSERT_TRUE(picker);
    EXPECT_EQ(All<RuleGesturePreview>(picker->content).size(), custom.f.Config()["gesture_list"].size() + 2);
    EXPECT_GT(CountColour(shot, MakePalette(false).accent), 1000);
    KeepPicture(shot, "gesture_rules_custom_picker");
}

}  // namespace
}  // namespace quorv::settings
