#include "lumo/platform/software_surface.h"

#include <gtest/gtest.h>

#include "lumo/core/canvas.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::solid;

using test::pixelAt;
using test::Rgba;

// Presents one whole frame filled with the paint.
void presentFilled(Surface& surface, int width, int height, const Paint& paint) {
    ASSERT_TRUE(surface.beginFrame());
    surface.canvas()->beginFrame(width, height, 1.0f);
    surface.canvas()->drawRect({0, 0, static_cast<float>(width), static_cast<float>(height)}, paint);
    ASSERT_TRUE(surface.present());
}

void expectRgba(const SurfaceSnapshot& s, int x, int y, Rgba want, int tolerance = 1) {
    const Rgba got = pixelAt(s, x, y);
    EXPECT_NEAR(got.r, want.r, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.g, want.g, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.b, want.b, tolerance) << "at " << x << "," << y;
    EXPECT_NEAR(got.a, want.a, tolerance) << "at " << x << "," << y;
}

TEST(SoftwareSurfaceTest, CreateOffscreenRefusesEmptySizes) {
    EXPECT_EQ(Surface::createOffscreen(0, 10), nullptr);
    EXPECT_EQ(Surface::createOffscreen(-1, 10), nullptr);
    EXPECT_EQ(Surface::createOffscreen(10, 0), nullptr);
    auto surface = Surface::createOffscreen(10, 10);
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->width(), 10);
    EXPECT_EQ(surface->height(), 10);
    EXPECT_NE(surface->canvas(), nullptr);
    EXPECT_FALSE(surface->capabilities().gpu);
    EXPECT_TRUE(surface->supportsPartialRedraw());
}

TEST(SoftwareSurfaceTest, SnapshotIsEmptyUntilFirstPresentAndAfterResize) {
    auto surface = Surface::createOffscreen(10, 10);
    ASSERT_NE(surface, nullptr);
    EXPECT_TRUE(surface->snapshot().empty());
    ASSERT_TRUE(surface->beginFrame());
    surface->canvas()->beginFrame(10, 10, 1.0f);
    surface->canvas()->drawRect({0, 0, 5, 5}, solid(1, 0, 0));
    ASSERT_TRUE(surface->present());
    const SurfaceSnapshot shot = surface->snapshot();
    ASSERT_EQ(shot.width, 10);
    ASSERT_EQ(shot.height, 10);
    ASSERT_EQ(shot.pixels.size(), 100u);
    EXPECT_EQ(shot.pixels[0], 0xFFFF0000u);   // B, G, R, A in memory: opaque red
    EXPECT_EQ(shot.pixels[99], 0x00000000u);  // outside the rectangle

    surface->resize(0, 5);
    EXPECT_EQ(surface->width(), 1);
    EXPECT_EQ(surface->height(), 5);
    EXPECT_TRUE(surface->snapshot().empty());
}

TEST(SoftwareSurfaceTest, AnEmptyFrameClearsThePreviousPixels) {
    auto surface = Surface::createOffscreen(4, 4);
    ASSERT_NE(surface, nullptr);
    Canvas& canvas = *surface->canvas();
    ASSERT_TRUE(surface->beginFrame());
    canvas.beginFrame(4, 4, 1.0f);
    canvas.drawRect({0, 0, 4, 4}, solid(0, 0, 1));
    ASSERT_TRUE(surface->present());
    ASSERT_TRUE(surface->beginFrame());
    canvas.beginFrame(4, 4, 1.0f);
    ASSERT_TRUE(surface->present());
    EXPECT_EQ(surface->snapshot().pixels[5], 0u);
}

TEST(SoftwareSurfaceTest, PartialRedrawKeepsPixelsOutsideTheNewDrawing) {
    for (bool partial : {false, true}) {
        SCOPED_TRACE(partial ? "partial" : "full");
        auto surface = Surface::createOffscreen(20, 10);
        ASSERT_NE(surface, nullptr);
        Canvas& canvas = *surface->canvas();
        presentFilled(*surface, 20, 10, solid(0, 1, 0));

        surface->setPartialRedraw(partial);
        ASSERT_TRUE(surface->beginFrame());
        canvas.beginFrame(20, 10, 1.0f);
        canvas.clipRect({10, 0, 20, 10});
        canvas.drawRect({0, 0, 20, 10}, solid(0, 0, 1, 0.5f));
        ASSERT_TRUE(surface->present());
        const SurfaceSnapshot shot = surface->snapshot();
        // Left half: kept green, or cleared.
        expectRgba(shot, 2, 5, partial ? Rgba{0, 255, 0, 255} : Rgba{0, 0, 0, 0});
        // Right half: half blue over green, or half blue over nothing.
        expectRgba(shot, 15, 5, partial ? Rgba{0, 128, 127, 255} : Rgba{0, 0, 127, 127});
    }
}

// A partial frame given its region clears and draws that region alone, in place; every pixel around
// it stays as the previous frame left it, whatever is drawn outside.
TEST(SoftwareSurfaceTest, ARedrawRegionIsTheOnlyPartOfTheFrameThatChanges) {
    auto surface = Surface::createOffscreen(20, 10);
    ASSERT_NE(surface, nullptr);
    Canvas& canvas = *surface->canvas();
    presentFilled(*surface, 20, 10, solid(0, 1, 0));

    for (int frame = 0; frame < 2; ++frame) {  // the second frame finds the region's target again
        SCOPED_TRACE(frame);
        surface->setPartialRedraw(true);
        surface->setRedrawRegion({10, 2, 16, 8});
        ASSERT_TRUE(surface->beginFrame());
        canvas.beginFrame(20, 10, 1.0f);
        canvas.drawRect({0, 0, 20, 10}, solid(0, 0, 1, 0.5f));
        canvas.drawRect({12, 4, 14, 6}, solid(1, 0, 0));
        ASSERT_TRUE(surface->present());
        const SurfaceSnapshot shot = surface->snapshot();
        expectRgba(shot, 2, 5, Rgba{0, 255, 0, 255});   // left of the region
        expectRgba(shot, 12, 1, Rgba{0, 255, 0, 255});  // above it
        expectRgba(shot, 17, 5, Rgba{0, 255, 0, 255});  // right of it
        expectRgba(shot, 12, 8, Rgba{0, 255, 0, 255});  // below it
        expectRgba(shot, 10, 2, Rgba{0, 0, 127, 127});  // its first pixel: cleared, then half blue
        expectRgba(shot, 15, 7, Rgba{0, 0, 127, 127});  // its last pixel
        expectRgba(shot, 13, 5, Rgba{255, 0, 0, 255});  // drawn where it was asked for
        expectRgba(shot, 11, 5, Rgba{0, 0, 127, 127});
    }

    // A whole frame afterwards draws everywhere again.
    surface->setPartialRedraw(false);
    presentFilled(*surface, 20, 10, solid(1, 0, 0));
    const SurfaceSnapshot shot = surface->snapshot();
    expectRgba(shot, 2, 5, Rgba{255, 0, 0, 255});
    expectRgba(shot, 19, 9, Rgba{255, 0, 0, 255});
}

// A region that starts at the first pixel is still a part of the target: the whole frame after it must draw
// everywhere again.
TEST(SoftwareSurfaceTest, AWholeFrameAfterARegionAtTheFirstPixelDrawsEverywhere) {
    auto surface = Surface::createOffscreen(20, 10);
    ASSERT_NE(surface, nullptr);
    Canvas& canvas = *surface->canvas();
    presentFilled(*surface, 20, 10, solid(0, 1, 0));
    surface->setPartialRedraw(true);
    surface->setRedrawRegion({0, 0, 6, 4});
    ASSERT_TRUE(surface->beginFrame());
    canvas.beginFrame(20, 10, 1.0f);
    canvas.drawRect({0, 0, 20, 10}, solid(0, 0, 1));
    ASSERT_TRUE(surface->present());
    expectRgba(surface->snapshot(), 7, 5, Rgba{0, 255, 0, 255});  // outside the region: kept

    surface->setPartialRedraw(false);
    presentFilled(*surface, 20, 10, solid(1, 0, 0));
    const SurfaceSnapshot shot = surface->snapshot();
    expectRgba(shot, 2, 2, Rgba{255, 0, 0, 255});
    expectRgba(shot, 19, 9, Rgba{255, 0, 0, 255});
}

TEST(SoftwareSurfaceTest, ResizeRebindsAtTheNewSize) {
    auto surface = Surface::createOffscreen(4, 4);
    ASSERT_NE(surface, nullptr);
    surface->resize(8, 3);
    ASSERT_TRUE(surface->beginFrame());
    surface->canvas()->beginFrame(8, 3, 1.0f);
    surface->canvas()->drawRect({6, 2, 8, 3}, solid(1, 1, 1));
    ASSERT_TRUE(surface->present());
    const SurfaceSnapshot shot = surface->snapshot();
    ASSERT_EQ(shot.width, 8);
    ASSERT_EQ(shot.height, 3);
    EXPECT_EQ(shot.pixels[2 * 8 + 7], 0xFFFFFFFFu);
    EXPECT_EQ(shot.pixels[0], 0u);
}

}  // namespace
}  // namespace lumo
