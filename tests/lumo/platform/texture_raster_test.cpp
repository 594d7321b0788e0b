#include "lumo/platform/texture_raster.h"

#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <thorvg.h>

#include "lumo/platform/retained_layer.h"
#include "lumo/platform/runtime_lease.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/tvg_canvas.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::pixelAt;

// A canvas that behaves like the canvas of a GPU surface whose context is current (or not).
class GpuRetainedTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = Surface::createOffscreen(40, 40);
        ASSERT_NE(surface, nullptr);
        canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
        ASSERT_NE(canvas, nullptr);
        canvas->setGlContext(7, [this] { return contextCurrent; });
    }
    void frame() {
        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(40, 40, 1.0f);
        canvas->clear(Color{0, 0, 0, 0});
    }
    // A blue square drawn through the layer; counts the painter's runs.
    void drawLayer(RetainedLayer& layer, std::uint64_t key, bool allowTexture = true) {
        canvas->drawRetained(
            layer, key,
            [this] {
                ++painterRuns;
                Paint blue;
                blue.color = {0, 0, 1, 1};
                blue.antiAlias = false;
                canvas->drawRect({10, 10, 30, 30}, blue);
            },
            allowTexture);
    }
    SurfaceSnapshot finish() {
        EXPECT_TRUE(surface->present());
        return surface->snapshot();
    }

    std::unique_ptr<Surface> surface;
    ThorvgCanvas* canvas = nullptr;
    bool contextCurrent = true;
    int painterRuns = 0;
};

TEST_F(GpuRetainedTest, RecordingsReplayAsRastersThatLookLikeTheDrawing) {
    RetainedLayer layer(8192);
    frame();
    drawLayer(layer, 1);
    const SurfaceSnapshot first = finish();
    ASSERT_EQ(canvas->retainedCount(), 1u);
    frame();
    drawLayer(layer, 1);
    const SurfaceSnapshot second = finish();
    EXPECT_EQ(painterRuns, 1) << "the second frame replays the raster";
    EXPECT_EQ(test::maxChannelDifference(first, second), 0);
    EXPECT_EQ(pixelAt(second, 20, 20).b, 255);
    EXPECT_EQ(pixelAt(second, 5, 5).a, 0);
}

TEST_F(GpuRetainedTest, RastersAreUsedOnlyWithACurrentContextAndWhenAllowed) {
    struct Case {
        std::uint64_t serial;
        bool current, allowed, raster;
    };
    const Case cases[] = {
        {7, true, true, true}, {7, false, true, false}, {7, true, false, false}, {0, true, true, false}};
    for (const Case& c : cases) {
        canvas->setGlContext(c.serial, [c] { return c.current; });
        RetainedLayer layer(8192);
        frame();
        drawLayer(layer, 1, c.allowed);
        finish();
        frame();
        drawLayer(layer, 1, c.allowed);  // reused from the cache
        finish();
        EXPECT_EQ(painterRuns, 1);
        EXPECT_EQ(canvas->retainedRasterBytes(), c.raster ? 40u * 40u * 4u : 0u) << c.serial << c.current << c.allowed;
        painterRuns = 0;
    }
}

TEST(TextureRasterTest, RasterisesAPaintIntoAPictureOfTheTargetSize) {
    auto lease = detail::acquireRuntimeLease();
    ASSERT_NE(lease, nullptr);
    auto shape = tvg::Shape::gen();
    shape->appendRect(0, 0, 4, 4);
    shape->fill(255, 0, 0, 255);
    std::unique_ptr<tvg::Picture> picture(rasterizeToTexture(*shape, 8, 6));
    ASSERT_NE(picture, nullptr);
    float w = 0, h = 0;
    picture->size(&w, &h);
    EXPECT_EQ(w, 8.0f);
    EXPECT_EQ(h, 6.0f);
    for (auto size : {std::pair{0, 6}, std::pair{8, -1}}) {
        try {
            delete rasterizeToTexture(*shape, size.first, size.second);
            ADD_FAILURE() << "no raster for a side below 1";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot allocate GPU backdrop cache");
        }
    }
}

// Windows render on threads of their own, so rasters of backdrops are made on several threads at once; each
// must draw with memory of its own.
TEST(TextureRasterTest, RastersAreMadeOnSeveralThreadsAtOnce) {
    auto lease = detail::acquireRuntimeLease();
    ASSERT_NE(lease, nullptr);
    std::vector<std::thread> threads;
    std::vector<int> made(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&made, t] {
            auto shape = tvg::Shape::gen();
            shape->appendCircle(32, 32, 20 + t, 20 + t);
            shape->fill(0, 0, 255, 255);
            for (int i = 0; i < 40; ++i) {
                std::unique_ptr<tvg::Picture> picture(rasterizeToTexture(*shape, 64 + t, 64));
                if (picture)
                    ++made[t];
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(made, std::vector<int>(4, 40));
}

}  // namespace
}  // namespace lumo
