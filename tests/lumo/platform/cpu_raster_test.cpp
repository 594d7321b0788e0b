#include "lumo/platform/cpu_raster.h"

#include <gtest/gtest.h>

#include <vector>

#include "lumo/platform/tvg_canvas.h"

namespace lumo {
namespace {

constexpr std::uint32_t kRasterTestRed = 0xFFFF0000u;  // premultiplied ARGB: opaque red

// Draws an opaque red rectangle as a whole frame and finishes it.
bool finishRedFrame(CpuRaster& raster, const Rect& rect) {
    if (!raster.ensureBound())
        return false;
    ThorvgCanvas& canvas = *raster.canvas();
    canvas.beginFrame(raster.width(), raster.height(), 1.0f);
    Paint red;
    red.color = Color{1, 0, 0, 1};
    red.antiAlias = false;
    canvas.drawRect(rect, red);
    return raster.finishFrame();
}

TEST(CpuRasterTest, OwnPixelsAreClearedOnBindingAndKeptUntilTheSizeChanges) {
    CpuRaster raster(4, 2, "[Test]");
    ASSERT_TRUE(raster.create());
    EXPECT_TRUE(raster.targetDirty());
    EXPECT_TRUE(raster.snapshot().empty());
    ASSERT_TRUE(finishRedFrame(raster, {0, 0, 1, 1}));
    SurfaceSnapshot shot = raster.snapshot();
    ASSERT_EQ(shot.pixels.size(), 8u);
    EXPECT_EQ(shot.pixels[0], kRasterTestRed);
    EXPECT_EQ(shot.pixels[7], 0u);

    raster.resize(4, 2);  // the same size: the frame stays
    EXPECT_FALSE(raster.targetDirty());
    EXPECT_EQ(raster.snapshot().pixels, shot.pixels);

    raster.resize(0, -3);  // a new size: nothing to show until a frame of that size is finished
    EXPECT_EQ(raster.width(), 1);
    EXPECT_EQ(raster.height(), 1);
    EXPECT_TRUE(raster.targetDirty());
    EXPECT_TRUE(raster.snapshot().empty());
    ASSERT_TRUE(raster.ensureBound());
    EXPECT_EQ(raster.pixels()[0], 0u);

    raster.resize(3, 3);
    ASSERT_TRUE(finishRedFrame(raster, {1, 1, 2, 2}));
    shot = raster.snapshot();
    ASSERT_EQ(shot.width, 3);
    ASSERT_EQ(shot.pixels.size(), 9u);
    EXPECT_EQ(shot.pixels[4], kRasterTestRed);
    EXPECT_EQ(shot.pixels[0], 0u);

    raster.invalidate();  // binding again clears, whatever the size
    ASSERT_TRUE(raster.ensureBound());
    EXPECT_FALSE(raster.hasContent());
    EXPECT_EQ(raster.pixels()[4], 0u);
}

// The memory a surface gives: stale content, refusals, and the sizes asked for.
struct GivenRasterMemory {
    bool refuse = false;
    std::vector<std::pair<int, int>> requests;
    std::vector<std::uint32_t> pixels;

    CpuRaster::PixelMemory source() {
        return [this](int width, int height) -> std::uint32_t* {
            requests.emplace_back(width, height);
            if (refuse)
                return nullptr;
            pixels.assign(std::size_t(width) * std::size_t(height), 0xDEADBEEFu);
            return pixels.data();
        };
    }
};

TEST(CpuRasterTest, GivenMemoryIsDrawnIntoAndRefusalsLeaveNothingBound) {
    GivenRasterMemory memory;
    CpuRaster raster(2, 2, "[Test]", memory.source());
    ASSERT_TRUE(raster.create());
    ASSERT_TRUE(finishRedFrame(raster, {1, 0, 2, 1}));
    EXPECT_EQ(memory.pixels, (std::vector<std::uint32_t>{0u, kRasterTestRed, 0u, 0u}));

    raster.releasePixels();  // the memory shrinks until the next frame asks for the full size again
    EXPECT_TRUE(raster.targetDirty());
    EXPECT_TRUE(raster.snapshot().empty());
    ASSERT_TRUE(finishRedFrame(raster, {0, 1, 1, 2}));
    EXPECT_EQ(memory.requests, (std::vector<std::pair<int, int>>{{2, 2}, {1, 1}, {2, 2}}));
    EXPECT_EQ(memory.pixels, (std::vector<std::uint32_t>{0u, 0u, kRasterTestRed, 0u}));

    memory.refuse = true;
    raster.resize(3, 1);
    EXPECT_FALSE(raster.ensureBound());
    EXPECT_FALSE(raster.ready());
    EXPECT_EQ(raster.pixels(), nullptr);
    EXPECT_FALSE(raster.finishFrame());
    EXPECT_TRUE(raster.snapshot().empty());

    memory.refuse = false;  // the next frame tries again
    ASSERT_TRUE(finishRedFrame(raster, {2, 0, 3, 1}));
    EXPECT_EQ(memory.pixels, (std::vector<std::uint32_t>{0u, 0u, kRasterTestRed}));
}

TEST(CpuRasterTest, NothingIsBoundBeforeCreationOrAfterDestruction) {
    CpuRaster raster(2, 2, "[Test]");
    EXPECT_FALSE(raster.bind());
    EXPECT_FALSE(raster.finishFrame());
    EXPECT_EQ(raster.canvas(), nullptr);
    ASSERT_TRUE(raster.create());
    ASSERT_TRUE(finishRedFrame(raster, {0, 0, 2, 2}));
    raster.destroy();
    EXPECT_FALSE(raster.created());
    EXPECT_FALSE(raster.ready());
    EXPECT_FALSE(raster.finishFrame());
}

}  // namespace
}  // namespace lumo
