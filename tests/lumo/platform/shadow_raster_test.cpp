#include <gtest/gtest.h>

#include "lumo/platform/render_caches.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/tvg_canvas.h"
#include "lumo/platform/tvg_support.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::pixelAt;

class ShadowRasterTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetRenderCaches();
        surface = Surface::createOffscreen(200, 200);
        ASSERT_NE(surface, nullptr);
        canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(200, 200, 1.0f);
    }
    void TearDown() override { resetRenderCaches(); }

    static Shadow shadow(float blur, float alpha, float dx = 0, float dy = 0, float spread = 0) {
        Shadow s;
        s.dx = dx;
        s.dy = dy;
        s.blur = blur;
        s.spread = spread;
        s.color = {0, 0, 0, alpha};
        return s;
    }

    std::unique_ptr<Surface> surface;
    ThorvgCanvas* canvas = nullptr;
};

TEST_F(ShadowRasterTest, BoxesThatShareBlurRadiusAndColourShareOneRaster) {
    const auto made = shadowRasterCacheStats().rasterized;
    EXPECT_TRUE(canvas->drawShadowRaster({10, 10, 110, 90}, 6, shadow(12, 0.3f), 1.0f, false));
    EXPECT_TRUE(canvas->drawShadowRaster({20, 20, 180, 190}, 6, shadow(12, 0.8f), 1.0f, false));  // only alpha differs
    EXPECT_EQ(shadowRasterCacheStats().entries, 1u);
    EXPECT_EQ(shadowRasterCacheStats().rasterized, made + 1);
    EXPECT_TRUE(canvas->drawShadowRaster({10, 10, 110, 90}, 6, shadow(20, 0.3f), 1.0f, false));
    EXPECT_EQ(shadowRasterCacheStats().entries, 2u);
}

TEST_F(ShadowRasterTest, RefusedRastersFallBackToTheVectorPath) {
    const struct {
        const char* name;
        Rect rect;
        Shadow s;
        float scale;
        bool outerOnly;
    } cases[] = {
        {"no blur", {10, 10, 50, 50}, shadow(0, 1), 1.0f, false},
        {"no blur at the largest scale", {10, 10, 50, 50}, shadow(0, 1), 4.0f, false},
        {"empty box", {10, 10, 10, 50}, shadow(10, 1), 1.0f, false},
        {"spread eats the box", {10, 10, 20, 20}, shadow(10, 1, 0, 0, -6), 1.0f, false},
        {"cut-out reach beyond 4096 pixels", {0, 0, 1000, 1000}, shadow(10, 1, 600, 0), 4.0f, true},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(canvas->drawShadowRaster(c.rect, 0, c.s, c.scale, c.outerOnly)) << c.name;
    }
    EXPECT_EQ(shadowRasterCacheStats().entries, 0u);
    Shadow nan = shadow(10, 1);
    nan.color.r = std::numeric_limits<float>::quiet_NaN();
    EXPECT_FALSE(canvas->drawShadowRaster({0, 0, 10, 10}, 0, nan, 1.0f, false));
}

TEST_F(ShadowRasterTest, OuterOnlyShadowIsTransparentInsideTheBox) {
    const auto made = shadowRasterCacheStats().rasterized;
    canvas->drawOuterShadow({50, 50, 150, 150}, 10, shadow(16, 1, 4, 6, 2));
    EXPECT_EQ(shadowRasterCacheStats().rasterized, made + 1);
    ASSERT_TRUE(surface->present());
    const SurfaceSnapshot shot = surface->snapshot();
    for (int y = 52; y < 148; y += 3) {
        for (int x = 52; x < 148; x += 3) {
            if ((x < 60 || x > 140) && (y < 60 || y > 140))
                continue;  // skip the rounded corners
            ASSERT_EQ(pixelAt(shot, x, y).a, 0) << x << "," << y;
        }
    }
    EXPECT_GT(pixelAt(shot, 100, 160).a, 40);  // below the box, where the offset shadow shows
    EXPECT_EQ(pixelAt(shot, 100, 199).a, 0);
}

TEST_F(ShadowRasterTest, ABoxTheRasterHoldsWholeIsOneImageAndAWiderBoxIsNinePieces) {
    // Blur 24 keeps whole boxes up to 102 pixels a side in the raster; wider ones stretch its middle.
    const auto before = canvas->paintCount();
    canvas->drawOuterShadow({40, 40, 120, 80}, 12, shadow(24, 1, 0, 10));
    EXPECT_EQ(canvas->paintCount(), before + 1);
    canvas->drawOuterShadow({10, 120, 190, 160}, 12, shadow(24, 1, 0, 10));
    EXPECT_EQ(canvas->paintCount(), before + 1 + 9);
    ASSERT_TRUE(surface->present());
    const SurfaceSnapshot shot = surface->snapshot();
    EXPECT_EQ(pixelAt(shot, 80, 60).a, 0);   // inside the box
    EXPECT_GT(pixelAt(shot, 80, 88).a, 40);  // below it, where the offset shadow shows
    for (int y = 44; y < 100; y += 5) {      // left and right edges alike
        EXPECT_NEAR(pixelAt(shot, 30, y).a, pixelAt(shot, 129, y).a, 2) << y;
    }
}

TEST_F(ShadowRasterTest, AFaintShadowIsTheFullOneScaledByItsOpacity) {
    // The pixels a faint shadow leaves out are only those that round to nothing at its opacity (and the clear
    // inside): every pixel is the full-opacity one scaled as the renderer scales it, (a * (alpha + 1)) >> 8.
    const struct {
        const char* name;
        Rect rect;
        float scale;
    } cases[] = {
        {"held whole", {40.3f, 40.6f, 120.3f, 80.6f}, 1.0f},
        {"nine pieces", {10.5f, 110.2f, 190.5f, 150.2f}, 1.0f},
        {"drawn scaled", {20.2f, 20.7f, 110.2f, 60.7f}, 1.5f},
        {"nine pieces scaled", {5.4f, 80.3f, 125.4f, 110.3f}, 1.5f},
    };
    for (const auto& c : cases) {
        auto draw = [&c](float alpha) {
            return test::renderOffscreen(200, 200, [&](Canvas& target) {
                target.scale(c.scale, c.scale);
                target.drawOuterShadow(c.rect, 12, shadow(24, alpha, 0, 10));
            });
        };
        const SurfaceSnapshot full = draw(1.0f);
        for (const float alpha : {0.18f, 0.5f}) {
            const SurfaceSnapshot faint = draw(alpha);
            const int op = colorByte(alpha);
            int shown = 0;
            for (int y = 0; y < 200; ++y) {
                for (int x = 0; x < 200; ++x) {
                    const int a = pixelAt(full, x, y).a;
                    ASSERT_EQ(pixelAt(faint, x, y).a, (a * (op + 1)) >> 8) << c.name << " " << x << "," << y;
                    shown += a > 0;
                }
            }
            EXPECT_GT(shown, 2000) << c.name;
        }
    }
}

TEST_F(ShadowRasterTest, DrawShadowUsesTheRasterAndResetRasterizesAgain) {
    const auto made = shadowRasterCacheStats().rasterized;
    canvas->drawShadow({40, 40, 160, 160}, 12, 12, shadow(20, 0.5f, 0, 8));
    EXPECT_EQ(shadowRasterCacheStats().rasterized, made + 1);
    canvas->drawShadow({40, 40, 160, 160}, 12, 12, shadow(20, 0.5f, 0, 8));
    EXPECT_EQ(shadowRasterCacheStats().rasterized, made + 1);
    ASSERT_TRUE(surface->present());
    const SurfaceSnapshot shot = surface->snapshot();
    EXPECT_GT(pixelAt(shot, 100, 100).a, 150);                       // two half-alpha shadows over each other
    EXPECT_GT(pixelAt(shot, 100, 172).a, pixelAt(shot, 100, 28).a);  // offset downwards

    resetRenderCaches();
    EXPECT_EQ(shadowRasterCacheStats().entries, 0u);
    EXPECT_EQ(shadowRasterCacheStats().bytes, 0u);
    ASSERT_TRUE(surface->beginFrame());
    canvas->beginFrame(200, 200, 1.0f);
    canvas->drawShadow({40, 40, 160, 160}, 12, 12, shadow(20, 0.5f, 0, 8));
    EXPECT_EQ(shadowRasterCacheStats().rasterized, made + 2);
}

TEST_F(ShadowRasterTest, RegisteredCachesAreResetToo) {
    static int resets = 0;
    registerRenderCacheReset([] { ++resets; });
    const int before = resets;
    resetRenderCaches();
    EXPECT_EQ(resets, before + 1);
}

}  // namespace
}  // namespace lumo
