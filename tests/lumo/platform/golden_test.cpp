// Offscreen renders compared with committed PNGs (reviewed by eye when they were made). Regenerate with
// QUORV_UPDATE_GOLDENS=1 and look at every changed file before committing it.

#include <gtest/gtest.h>

#include "lumo/platform/image.h"
#include "lumo/platform/render_caches.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::solid;

constexpr int kSize = 96;
constexpr int kTolerance = 3;

TEST(GoldenTest, RoundedRectangleFillAndStroke) {
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [](Canvas& c) {
        c.drawRoundRect({8, 8, 88, 56}, 16, 16, solid(0.2f, 0.5f, 0.9f));
        Paint stroke = solid(0.9f, 0.3f, 0.1f);
        stroke.style = Paint::kStroke;
        stroke.strokeWidth = 4;
        c.drawRoundRect({12, 64, 84, 90}, 40, 40, stroke);  // radii fitted to half the height
    });
    EXPECT_TRUE(test::matchesGolden(shot, "rounded_rect", kTolerance));
}

TEST(GoldenTest, ClipUnderScale) {
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [](Canvas& c) {
        c.scale(2, 2);
        c.clipRect({6, 6, 42, 30});
        c.drawCircle(24, 24, 20, solid(0.1f, 0.7f, 0.3f));
        c.clipRoundRect({10, 20, 40, 46}, 6, 6);
        c.drawRect({0, 0, 48, 48}, solid(0.8f, 0.1f, 0.6f, 0.7f));
    });
    EXPECT_TRUE(test::matchesGolden(shot, "clip_under_scale", kTolerance));
}

TEST(GoldenTest, GradientStops) {
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [](Canvas& c) {
        Paint linear;
        LinearGradient g;
        g.startX = 8;
        g.startY = 0;
        g.endX = 88;
        g.endY = 0;
        g.colors = {{1, 0, 0, 1}, {1, 1, 0, 1}, {0, 0, 1, 1}};
        g.stops = {0.0f, 0.25f, 1.0f};
        linear.setLinearGradient(g);
        c.drawRect({8, 8, 88, 40}, linear);

        Paint radial;
        RadialGradient r;
        r.centerX = 48;
        r.centerY = 68;
        r.radius = 12;
        r.colors = {{1, 1, 1, 1}, {0, 0.4f, 0.2f, 0.5f}};
        r.tileMode = kTileMirror;
        radial.setRadialGradient(r);
        c.drawRect({8, 48, 88, 88}, radial);
    });
    EXPECT_TRUE(test::matchesGolden(shot, "gradient_stops", kTolerance));
}

TEST(GoldenTest, NineSlice) {
    // 24 x 24 button skin: dark 8-pixel rounded frame, light centre.
    std::vector<std::uint32_t> pixels(24 * 24, 0);
    for (int y = 0; y < 24; ++y) {
        for (int x = 0; x < 24; ++x) {
            const int dx = x < 8 ? 8 - x : x > 15 ? x - 15 : 0;
            const int dy = y < 8 ? 8 - y : y > 15 ? y - 15 : 0;
            if (dx * dx + dy * dy > 64)
                continue;  // rounded outer corners
            const bool centre = x >= 8 && x < 16 && y >= 8 && y < 16;
            pixels[std::size_t(y) * 24 + x] =
                centre ? test::premultipliedArgb(230, 230, 240, 255) : test::premultipliedArgb(40, 60, 120, 255);
        }
    }
    auto image = Image::fromPixels(pixels, 24, 24);
    ASSERT_FALSE(image->empty());
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [&](Canvas& c) {
        c.drawImageNine(*image, {8, 8, 16, 16}, {4, 4, 92, 40}, nullptr);
        c.drawImageNine(*image, {8, 8, 16, 16}, {20, 48, 60, 92}, nullptr);
    });
    EXPECT_TRUE(test::matchesGolden(shot, "nine_slice", kTolerance));
}

TEST(GoldenTest, LayerWithAlpha) {
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [](Canvas& c) {
        c.drawRect({0, 0, 96, 48}, solid(1, 1, 1));
        c.saveLayerAlpha(nullptr, 0.5f);
        // Overlapping shapes inside one layer: the overlap is not darker than the rest.
        c.drawCircle(36, 48, 26, solid(0.9f, 0.1f, 0.1f));
        c.drawCircle(60, 48, 26, solid(0.1f, 0.1f, 0.9f));
        c.restore();
    });
    EXPECT_TRUE(test::matchesGolden(shot, "layer_alpha", kTolerance));
}

TEST(GoldenTest, Shadow) {
    resetRenderCaches();
    const SurfaceSnapshot shot = test::renderOffscreen(kSize, kSize, [](Canvas& c) {
        c.drawRect({0, 0, 96, 96}, solid(0.95f, 0.95f, 0.95f));
        Shadow s;
        s.dy = 4;
        s.blur = 12;
        s.spread = 1;
        s.color = {0, 0, 0, 0.45f};
        c.drawShadow({20, 16, 76, 72}, 8, 8, s);
        c.drawRoundRect({20, 16, 76, 72}, 8, 8, solid(1, 1, 1));
    });
    EXPECT_TRUE(test::matchesGolden(shot, "shadow", kTolerance));
    resetRenderCaches();
}

}  // namespace
}  // namespace lumo
