#include "lumo/platform/tvg_canvas.h"

#include <cmath>

#include <gtest/gtest.h>
#include <thorvg.h>

#include "lumo/platform/image.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/software_surface.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::solid;

using test::pixelAt;

class ThorvgCanvasTest : public ::testing::Test {
protected:
    void SetUp() override { open(100, 100); }

    void open(int w, int h) {
        surface = Surface::createOffscreen(w, h);
        ASSERT_NE(surface, nullptr);
        canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
        ASSERT_NE(canvas, nullptr);
        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(w, h, 1.0f);
    }

    SurfaceSnapshot finish() {
        EXPECT_TRUE(surface->present());
        return surface->snapshot();
    }

    std::unique_ptr<Surface> surface;
    ThorvgCanvas* canvas = nullptr;
};

void expectRect(const Rect& got, const Rect& want) {
    EXPECT_FLOAT_EQ(got.left, want.left);
    EXPECT_FLOAT_EQ(got.top, want.top);
    EXPECT_FLOAT_EQ(got.right, want.right);
    EXPECT_FLOAT_EQ(got.bottom, want.bottom);
}

TEST_F(ThorvgCanvasTest, RectClipUnderScaleStaysARectangleAndIntersects) {
    canvas->save();
    canvas->scale(2, 2);
    canvas->clipRect({10, 10, 50, 50});
    EXPECT_TRUE(canvas->clip().active);
    EXPECT_EQ(canvas->clip().shape, nullptr);
    expectRect(canvas->clip().rect, {20, 20, 100, 100});

    canvas->clipRect({60, 0, 80, 20});  // (120, 0, 160, 40) misses the clip entirely
    expectRect(canvas->clip().rect, {0, 0, 0, 0});
    canvas->drawRect({0, 0, 50, 50}, solid(1, 0, 0));  // clipped away
    canvas->restore();
    EXPECT_FALSE(canvas->clip().active);
    canvas->drawRect({0, 0, 5, 5}, solid(0, 0, 1));

    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 50, 50).a, 0);
    EXPECT_EQ(pixelAt(shot, 2, 2).b, 255);
}

TEST_F(ThorvgCanvasTest, RectClipUnderRotationBecomesAShapeWithBoundingBox) {
    canvas->translate(50, 50);
    canvas->concat(Matrix::rotationRadians(3.14159265f / 4));
    canvas->clipRect({-10, -10, 10, 10});
    ASSERT_NE(canvas->clip().shape, nullptr);
    const float half = 10 * std::sqrt(2.0f);
    EXPECT_NEAR(canvas->clip().rect.left, 50 - half, 1e-3);
    EXPECT_NEAR(canvas->clip().rect.top, 50 - half, 1e-3);
    EXPECT_NEAR(canvas->clip().rect.right, 50 + half, 1e-3);
    EXPECT_NEAR(canvas->clip().rect.bottom, 50 + half, 1e-3);
    canvas->drawRect({-50, -50, 50, 50}, solid(1, 1, 1));
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 50, 50).a, 255);  // centre of the diamond
    EXPECT_EQ(pixelAt(shot, 50, 38).a, 255);  // on the vertical axis, inside the tip
    EXPECT_EQ(pixelAt(shot, 38, 38).a, 0);    // the bounding box's corner lies outside the diamond
}

TEST_F(ThorvgCanvasTest, RoundRectClipIsReusedAcrossFramesAndZeroRadiusIsARectClip) {
    canvas->clipRoundRect({10, 10, 60, 60}, 8, 8);
    const auto first = canvas->clip().shape;
    ASSERT_NE(first, nullptr);
    canvas->beginFrame(100, 100, 1.0f);
    canvas->clipRoundRect({10, 10, 60, 60}, 8, 8);
    EXPECT_EQ(canvas->clip().shape, first);
    EXPECT_EQ(canvas->roundRectClipCacheSize(), 1u);

    canvas->beginFrame(100, 100, 1.0f);
    canvas->clipRoundRect({10, 10, 60, 60}, 0, 8);
    EXPECT_EQ(canvas->clip().shape, nullptr);
    expectRect(canvas->clip().rect, {10, 10, 60, 60});
}

TEST_F(ThorvgCanvasTest, RoundRectClipCacheKeepsTheLatest64) {
    for (int i = 0; i < 70; ++i) {
        canvas->save();
        canvas->clipRoundRect({0, 0, 10.0f + i, 10}, 2, 2);
        canvas->restore();
    }
    EXPECT_EQ(canvas->roundRectClipCacheSize(), 64u);
}

TEST_F(ThorvgCanvasTest, RoundRectClipMasksTheCorners) {
    canvas->clipRoundRect({0, 0, 100, 100}, 40, 40);
    canvas->drawRect({0, 0, 100, 100}, solid(1, 0, 0));
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 1, 1).a, 0);
    EXPECT_EQ(pixelAt(shot, 50, 50).a, 255);
    EXPECT_EQ(pixelAt(shot, 50, 1).a, 255);
}

TEST_F(ThorvgCanvasTest, RestoreOnEmptyStackAndRestoreToNegativeCount) {
    canvas->restore();
    EXPECT_EQ(canvas->saveCount(), 0u);
    canvas->save();
    canvas->translate(5, 5);
    canvas->save();
    canvas->save();
    EXPECT_EQ(canvas->saveCount(), 3u);
    canvas->restoreToCount(-3);
    EXPECT_EQ(canvas->saveCount(), 0u);
    EXPECT_TRUE(canvas->matrix().isIdentity());
}

TEST_F(ThorvgCanvasTest, LayerAlphaCombinesWithCanvasOpacityOnce) {
    canvas->saveLayerAlpha(nullptr, 0.5f);
    ASSERT_NE(canvas->currentLayer(), nullptr);
    EXPECT_EQ(canvas->currentLayer()->opacity(), 127);
    EXPECT_FLOAT_EQ(canvas->opacity(), 1.0f);
    canvas->saveLayerAlpha(nullptr, 0.5f);  // inside: canvas opacity is 1 again
    EXPECT_EQ(canvas->currentLayer()->opacity(), 127);
    canvas->restoreToCount(0);
    EXPECT_EQ(canvas->currentLayer(), nullptr);
}

TEST_F(ThorvgCanvasTest, LayerOpacityByteUsesCanvasOpacity) {
    // The canvas opacity comes from an enclosing layer's restore record; emulate by a paint opacity.
    Paint half;
    half.opacity = 0.5f;
    canvas->saveLayer(nullptr, &half);
    canvas->restore();
    Paint quarter;
    quarter.opacity = 0.5f;
    quarter.color.a = 0.5f;
    canvas->saveLayer(nullptr, &quarter);
    EXPECT_EQ(canvas->currentLayer()->opacity(), 63);
}

TEST_F(ThorvgCanvasTest, ABlurLayerSoftensWhatIsPaintedIntoIt) {
    canvas->saveBlurLayer(0.0f);  // no blur: a plain layer
    canvas->drawRect({10, 0, 40, 100}, solid(1, 0, 0));
    canvas->restore();
    canvas->saveBlurLayer(4.0f);
    canvas->drawRect({60, 0, 90, 100}, solid(0, 0, 1));
    canvas->restore();
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 9, 50).a, 0) << "the plain layer keeps its sharp edge";
    EXPECT_EQ(pixelAt(shot, 10, 50).a, 255);
    EXPECT_GT(pixelAt(shot, 58, 50).b, 0) << "the blurred rectangle spills past its edge";
    EXPECT_LT(pixelAt(shot, 60, 50).b, 255);
    EXPECT_GT(pixelAt(shot, 75, 50).b, 240);
}

TEST_F(ThorvgCanvasTest, PaintStyleDecidesHowManyShapesArePushed) {
    struct Case {
        int style;
        std::uint64_t shapes;
    } cases[] = {{0, 1}, {1, 1}, {2, 2}, {3, 0}, {-1, 0}};
    for (const Case& c : cases) {
        Paint paint = solid(1, 0, 0);
        paint.style = c.style;
        const std::uint64_t before = canvas->paintCount();
        canvas->drawRect({0, 0, 10, 10}, paint);
        EXPECT_EQ(canvas->paintCount() - before, c.shapes) << "style " << c.style;
    }
    Paint fill = solid(1, 0, 0);
    const std::uint64_t before = canvas->paintCount();
    canvas->drawRect({10, 10, 10, 20}, fill);  // empty
    canvas->drawRoundRect({10, 10, 5, 20}, 2, 2, fill);
    canvas->drawPath(Path(), fill);
    canvas->drawLine(0, 0, 10, 10, fill);  // always a stroke, whatever the style
    EXPECT_EQ(canvas->paintCount() - before, 1u);
}

TEST_F(ThorvgCanvasTest, NothingIsDrawnBeforeAFrameOrAfterABadBeginFrame) {
    auto fresh = Surface::createOffscreen(10, 10);
    ASSERT_NE(fresh, nullptr);
    auto* c = dynamic_cast<ThorvgCanvas*>(fresh->canvas());
    c->drawRect({0, 0, 10, 10}, solid(1, 0, 0));
    c->save();
    EXPECT_EQ(c->paintCount(), 0u);
    EXPECT_EQ(c->saveCount(), 0u);
    EXPECT_FALSE(c->finalizeFrame(true));

    canvas->translate(7, 7);
    canvas->beginFrame(100, 0, 2.0f);  // ignored: the frame and its state go on
    EXPECT_EQ(canvas->matrix()[12], 7.0f);
    EXPECT_EQ(canvas->targetHeight(), 100);
}

TEST_F(ThorvgCanvasTest, BeginFrameScaleBecomesTheMatrix) {
    canvas->beginFrame(100, 100, 2.0f);
    canvas->drawRect({0, 0, 10, 10}, solid(0, 1, 0));
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 19, 19).g, 255);
    EXPECT_EQ(pixelAt(shot, 21, 21).a, 0);
}

TEST_F(ThorvgCanvasTest, ClearIgnoresMatrixClipAndOpacity) {
    canvas->translate(50, 50);
    canvas->clipRect({0, 0, 10, 10});
    canvas->clear({0, 0, 1, 1});
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 0, 0).b, 255);
    EXPECT_EQ(pixelAt(shot, 99, 99).b, 255);
}

std::shared_ptr<Image> quadrantImage(int size) {
    // Top-left red, top-right green, bottom-left blue, bottom-right white.
    std::vector<std::uint32_t> pixels(std::size_t(size) * size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const bool right = x >= size / 2, bottom = y >= size / 2;
            std::uint32_t p = !right && !bottom  ? 0xFFFF0000u
                              : right && !bottom ? 0xFF00FF00u
                              : !right           ? 0xFF0000FFu
                                                 : 0xFFFFFFFFu;
            pixels[std::size_t(y) * size + x] = p;
        }
    }
    return Image::fromPixels(pixels, size, size);
}

TEST_F(ThorvgCanvasTest, DrawImageRectScalesTheSourceOntoTheDestinationAndClips) {
    auto image = quadrantImage(20);
    // Source (0,0,10,10) is the red quadrant; destination (10,10,30,50) scales it by 2 x 4.
    canvas->drawImageRect(*image, {0, 0, 10, 10}, {10, 10, 30, 50}, nullptr, 1.0f);
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 12, 12).r, 255);
    EXPECT_EQ(pixelAt(shot, 20, 40).r, 255);
    EXPECT_EQ(pixelAt(shot, 20, 40).g, 0);
    EXPECT_EQ(pixelAt(shot, 32, 20).a, 0);  // the green quadrant would land here without the clip
    EXPECT_EQ(pixelAt(shot, 20, 52).a, 0);
}

TEST_F(ThorvgCanvasTest, DrawImageStretchesToTheRequestedSizeWithOpacity) {
    auto image = quadrantImage(20);
    canvas->drawImage(*image, 0, 0, 80, 40, nullptr, 0.5f);
    const SurfaceSnapshot shot = finish();
    EXPECT_NEAR(pixelAt(shot, 70, 5).g, 127, 1);  // top-right quadrant, stretched 4 x 2
    EXPECT_NEAR(pixelAt(shot, 70, 5).a, 127, 1);
    EXPECT_NEAR(pixelAt(shot, 5, 35).b, 127, 1);
    EXPECT_EQ(pixelAt(shot, 85, 5).a, 0);
}

TEST_F(ThorvgCanvasTest, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 30 x 30: a 10-pixel red frame around a green centre.
    std::vector<std::uint32_t> pixels(900);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool centre = x >= 10 && x < 20 && y >= 10 && y < 20;
            pixels[std::size_t(y) * 30 + x] = centre ? 0xFF00FF00u : 0xFFFF0000u;
        }
    }
    auto image = Image::fromPixels(pixels, 30, 30);
    const std::uint64_t before = canvas->paintCount();
    canvas->drawImageNine(*image, {10, 10, 20, 20}, {0, 0, 100, 50}, nullptr);
    EXPECT_EQ(canvas->paintCount() - before, 9u);
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 5, 5).r, 255);  // corner stays 10 x 10
    EXPECT_EQ(pixelAt(shot, 95, 45).r, 255);
    // The middle starts after the corner and stretches to 80 x 30 (its edge pixels are filtered).
    EXPECT_EQ(pixelAt(shot, 16, 16).g, 255);
    EXPECT_EQ(pixelAt(shot, 84, 34).g, 255);
    EXPECT_EQ(pixelAt(shot, 84, 34).r, 0);
    EXPECT_EQ(pixelAt(shot, 50, 5).r, 255);  // top edge
    EXPECT_EQ(pixelAt(shot, 50, 25).g, 255);
}

TEST_F(ThorvgCanvasTest, TransparentShadowDrawsNothing) {
    Shadow shadow;
    shadow.blur = 10;
    shadow.color = {0, 0, 0, 0};
    const std::uint64_t before = canvas->paintCount();
    canvas->drawShadow({10, 10, 50, 50}, 4, 4, shadow);
    canvas->drawOuterShadow({10, 10, 50, 50}, 4, shadow);
    EXPECT_EQ(canvas->paintCount(), before);
}

TEST_F(ThorvgCanvasTest, ShadowWithoutBlurFallsBackToTheVectorPathAndHonoursTheClip) {
    Shadow shadow;
    shadow.dx = 5;
    shadow.dy = 5;
    shadow.blur = 0;
    shadow.color = {0, 0, 0, 1};
    canvas->clipRect({0, 0, 40, 100});
    const auto rastersBefore = shadowRasterCacheStats().rasterized;
    canvas->drawShadow({10, 10, 50, 50}, 0, 0, shadow);
    EXPECT_EQ(shadowRasterCacheStats().rasterized, rastersBefore);
    const SurfaceSnapshot shot = finish();
    EXPECT_GT(pixelAt(shot, 30, 30).a, 200);
    EXPECT_EQ(pixelAt(shot, 45, 30).a, 0);  // inside the box but outside the clip
    EXPECT_EQ(pixelAt(shot, 12, 12).a, 0);  // before the offset box
}

TEST_F(ThorvgCanvasTest, PaintBlendModeBlendsWithWhatIsBelow) {
    // Red drawn over yellow: normal and unknown modes paint red, multiply keeps red, difference leaves green.
    const struct {
        int mode;
        int red, green;
    } cases[] = {{3, 255, 0}, {13, 255, 0}, {24, 255, 0}, {22, 0, 255}, {16, 255, 0}};
    int x = 0;
    for (const auto& c : cases) {
        canvas->drawRect({float(x), 0, float(x + 10), 10}, solid(1, 1, 0));
        Paint red = solid(1, 0, 0);
        red.blendMode = c.mode;
        canvas->drawRect({float(x), 0, float(x + 10), 10}, red);
        x += 10;
    }
    const SurfaceSnapshot shot = finish();
    x = 0;
    for (const auto& c : cases) {
        EXPECT_EQ(pixelAt(shot, x + 5, 5).r, c.red) << "mode " << c.mode;
        EXPECT_EQ(pixelAt(shot, x + 5, 5).g, c.green) << "mode " << c.mode;
        x += 10;
    }
}

TEST(ThorvgCanvasPathTest, PathCurvesMatchTheRenderersOwnShapes) {
    // Rounded corners and ellipses built as cubics must cover the same pixels as the renderer's shapes.
    Paint paint;
    paint.color = {0, 0, 0, 1};
    const Rect box{6, 10, 90, 54};
    const SurfaceSnapshot viaPath = test::renderOffscreen(100, 100, [&](Canvas& c) {
        Path rounded;
        rounded.addRoundRect(box, 30, 12);
        c.drawPath(rounded, paint);
        Path oval;
        oval.addOval({10, 60, 90, 96});
        c.drawPath(oval, paint);
    });
    const SurfaceSnapshot viaShapes = test::renderOffscreen(100, 100, [&](Canvas& c) {
        c.drawRoundRect(box, 30, 12, paint);
        c.drawOval({10, 60, 90, 96}, paint);
    });
    ASSERT_FALSE(viaPath.empty());
    EXPECT_LE(test::maxChannelDifference(viaPath, viaShapes), 16);
    EXPECT_EQ(pixelAt(viaPath, 7, 11).a, 0);  // the rounded corner is cut
    EXPECT_EQ(pixelAt(viaPath, 50, 30).a, 255);
    EXPECT_EQ(pixelAt(viaPath, 12, 62).a, 0);  // outside the ellipse, inside its box
}

TEST_F(ThorvgCanvasTest, EvenOddClipPathLeavesAHole) {
    Path ring;
    ring.addRect({10, 10, 90, 90});
    ring.addRect({30, 30, 70, 70});
    canvas->clipPath(ring, FillRule::EvenOdd);
    canvas->drawRect({0, 0, 100, 100}, solid(0, 1, 0));
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 20, 20).g, 255);
    EXPECT_EQ(pixelAt(shot, 50, 50).a, 0);
    EXPECT_EQ(pixelAt(shot, 5, 5).a, 0);
}

TEST_F(ThorvgCanvasTest, SaveClipLayerCarriesTheShapedClip) {
    canvas->clipRoundRect({0, 0, 100, 100}, 50, 50);  // a circle
    canvas->saveClipLayer();
    EXPECT_NE(canvas->currentLayer(), nullptr);
    EXPECT_EQ(canvas->clip().shape, nullptr);
    EXPECT_TRUE(canvas->clip().active);
    canvas->drawRect({0, 0, 100, 100}, solid(1, 0, 0));
    canvas->restore();
    EXPECT_NE(canvas->clip().shape, nullptr);
    const SurfaceSnapshot shot = finish();
    EXPECT_EQ(pixelAt(shot, 3, 3).a, 0);
    EXPECT_EQ(pixelAt(shot, 50, 50).r, 255);
}

}  // namespace
}  // namespace lumo
