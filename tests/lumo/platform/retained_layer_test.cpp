#include "lumo/platform/retained_layer.h"

#include <stdexcept>

#include <gtest/gtest.h>
#include <thorvg.h>

#include "lumo/platform/render_caches.h"
#include "lumo/platform/software_surface.h"
#include "lumo/platform/tvg_canvas.h"
#include "pixel_support.h"

namespace lumo {
namespace {

using test::pixelAt;

class RetainedLayerTest : public ::testing::Test {
protected:
    void SetUp() override {
        surface = Surface::createOffscreen(40, 40);
        ASSERT_NE(surface, nullptr);
        canvas = dynamic_cast<ThorvgCanvas*>(surface->canvas());
        ASSERT_NE(canvas, nullptr);
        frame();
    }

    void frame() {
        ASSERT_TRUE(surface->beginFrame());
        canvas->beginFrame(40, 40, 1.0f);
    }

    // Draws a blue square through the layer and counts the painter's runs.
    void drawLayer(RetainedLayer& layer, std::uint64_t key, int squares = 1) {
        canvas->drawRetained(
            layer, key,
            [&, squares] {
                ++painterRuns;
                Paint blue;
                blue.color = {0, 0, 1, 1};
                for (int i = 0; i < squares; ++i)
                    canvas->drawRect({0, 0, 10, 10}, blue);
            },
            true);
    }

    std::unique_ptr<Surface> surface;
    ThorvgCanvas* canvas = nullptr;
    int painterRuns = 0;
};

TEST_F(RetainedLayerTest, SameKeyAndStateRecordsOnceAndStillDraws) {
    RetainedLayer layer(8192);
    drawLayer(layer, 1);
    EXPECT_TRUE(layer.hasRecording());
    EXPECT_EQ(layer.recordedPaintCount(), 1u);
    drawLayer(layer, 1);  // same frame: the cached copy is in use, so a fresh copy is pushed
    EXPECT_EQ(painterRuns, 1);
    ASSERT_TRUE(surface->present());

    for (int i = 0; i < 3; ++i) {
        frame();
        const std::uint64_t before = canvas->paintCount();
        drawLayer(layer, 1);
        EXPECT_EQ(canvas->paintCount() - before, 2u);  // the pushed recording plus the paints it stands for
        ASSERT_TRUE(surface->present());
        EXPECT_EQ(pixelAt(surface->snapshot(), 5, 5).b, 255);
        EXPECT_EQ(pixelAt(surface->snapshot(), 15, 15).a, 0);
    }
    EXPECT_EQ(painterRuns, 1);
    EXPECT_EQ(canvas->retainedCount(), 1u);
}

TEST_F(RetainedLayerTest, ChangedKeyMatrixOpacityOrClipRecordsAgain) {
    RetainedLayer layer(8192);
    drawLayer(layer, 1);
    ASSERT_EQ(painterRuns, 1);
    const std::function<void()> changes[] = {
        [&] { drawLayer(layer, 2); },
        [&] {
            canvas->save();
            canvas->translate(0, 3);  // a scroll offset
            drawLayer(layer, 2);
            canvas->restore();
        },
        [&] {
            canvas->saveLayerAlpha(nullptr, 0.5f);
            canvas->restore();
            canvas->save();
            canvas->clipRect({0, 0, 5, 5});
            drawLayer(layer, 2);
            canvas->restore();
        },
    };
    int expected = 1;
    for (const auto& change : changes) {
        change();
        EXPECT_EQ(painterRuns, ++expected);
    }
    drawLayer(layer, 2);  // back to the unclipped, untranslated state of the first change
    EXPECT_EQ(painterRuns, ++expected);
    drawLayer(layer, 2);
    EXPECT_EQ(painterRuns, expected);
}

TEST_F(RetainedLayerTest, OversizedRecordingIsDrawnButNotKept) {
    RetainedLayer layer(4);
    drawLayer(layer, 1, 5);
    EXPECT_FALSE(layer.hasRecording());
    drawLayer(layer, 1, 5);
    EXPECT_EQ(painterRuns, 2);
    ASSERT_TRUE(surface->present());
    EXPECT_EQ(pixelAt(surface->snapshot(), 5, 5).b, 255);
}

TEST_F(RetainedLayerTest, ThrowingPainterLeavesTheCanvasAndLayerAsBefore) {
    RetainedLayer layer(8192);
    drawLayer(layer, 1);
    canvas->save();
    const std::size_t saves = canvas->saveCount();
    EXPECT_THROW(canvas->drawRetained(
                     layer, 2,
                     [&] {
                         canvas->save();
                         canvas->translate(4, 4);
                         throw std::runtime_error("painter failed");
                     },
                     false),
                 std::runtime_error);
    EXPECT_EQ(canvas->saveCount(), saves);
    EXPECT_TRUE(canvas->matrix().isIdentity());
    EXPECT_EQ(canvas->currentLayer(), nullptr);
    EXPECT_FALSE(layer.hasRecording());
}

TEST_F(RetainedLayerTest, ResetAndUnboundCanvasRunThePainter) {
    RetainedLayer layer(8192);
    drawLayer(layer, 1);
    layer.reset();
    EXPECT_FALSE(layer.hasRecording());
    drawLayer(layer, 1);
    EXPECT_EQ(painterRuns, 2);

    auto other = Surface::createOffscreen(4, 4);
    auto* unbound = dynamic_cast<ThorvgCanvas*>(other->canvas());
    int runs = 0;
    unbound->drawRetained(
        layer, 1, [&] { ++runs; }, false);
    EXPECT_EQ(runs, 1);
    unbound->drawRetained(layer, 1, nullptr, false);  // an empty painter is ignored
}

TEST_F(RetainedLayerTest, RetainedCacheDropsEntriesOfDeadOwnersAndKeepsCostBounded) {
    {
        RetainedLayer layer(8192);
        drawLayer(layer, 1);
        EXPECT_EQ(canvas->retainedCount(), 1u);
    }
    frame();  // the layer died: its entry goes at the next frame
    EXPECT_EQ(canvas->retainedCount(), 0u);

    std::vector<std::unique_ptr<RetainedLayer>> layers;
    for (int i = 0; i < 3; ++i) {
        layers.push_back(std::make_unique<RetainedLayer>(8192));
        drawLayer(*layers.back(), 1, 3000);  // 3 x 3000 paints of cost exceed 8192
    }
    EXPECT_EQ(canvas->retainedCount(), 2u);
}

TEST_F(RetainedLayerTest, RetainedCacheLimits) {
    const struct {
        const char* name;
        int entries;
        std::uint64_t bytes, cost;
        bool gpu;
        std::size_t kept;
    } cases[] = {
        {"entry count", 513, 0, 0, false, 512},
        {"cpu bytes", 4, renderCacheBudget / 6 / 3, 0, false, 3},
        {"gpu bytes", 4, renderCacheBudget / 3, 0, true, 3},
        {"paint cost", 5, 0, 2048, false, 4},
    };
    for (const auto& c : cases) {
        frame();
        std::vector<std::shared_ptr<int>> owners;
        for (int i = 0; i < c.entries; ++i) {
            owners.push_back(std::make_shared<int>(i));
            canvas->retain(owners.back(), tvg::Shape::gen().release(), c.bytes, c.cost, c.gpu);
        }
        EXPECT_EQ(canvas->retainedCount(), c.kept) << c.name;
        EXPECT_EQ(canvas->findRetained(owners.front()), nullptr) << c.name;  // the least recently used went
        EXPECT_NE(canvas->findRetained(owners.back()), nullptr) << c.name;
    }
}

TEST_F(RetainedLayerTest, RetainReplacesTheOwnersEntry) {
    auto owner = std::make_shared<int>(1);
    tvg::Shape* first = tvg::Shape::gen().release();
    tvg::Shape* second = tvg::Shape::gen().release();
    canvas->retain(owner, first, 0, 1, false);
    canvas->retain(owner, second, 0, 1, false);
    EXPECT_EQ(canvas->retainedCount(), 1u);
    EXPECT_EQ(canvas->findRetained(owner), second);
    owner.reset();
    canvas->trimRetained();
    EXPECT_EQ(canvas->retainedCount(), 0u);
}

}  // namespace
}  // namespace lumo
