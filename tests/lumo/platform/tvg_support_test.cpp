#include "lumo/platform/tvg_support.h"

#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/image.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/runtime_lease.h"

namespace lumo {
namespace {

TEST(TvgSupportTest, ResultNames) {
    const struct {
        int code;
        const char* name;
    } cases[] = {{0, "Success"},          {1, "InvalidArguments"}, {2, "InsufficientCondition"},
                 {3, "FailedAllocation"}, {4, "MemoryCorruption"}, {5, "NonSupport"},
                 {6, "Unknown"},          {7, "Unknown"},          {-1, "Unknown"}};
    for (const auto& c : cases)
        EXPECT_EQ(tvgResultName(c.code), c.name) << c.code;
}

TEST(TvgSupportTest, BlendModeMap) {
    using B = tvg::BlendMethod;
    const struct {
        int mode;
        B method;
    } cases[] = {{12, B::Add},        {14, B::Screen},    {15, B::Overlay},   {16, B::Darken},     {17, B::Lighten},
                 {18, B::ColorDodge}, {19, B::ColorBurn}, {20, B::HardLight}, {21, B::SoftLight},  {22, B::Difference},
                 {23, B::Exclusion},  {24, B::Multiply},  {25, B::Hue},       {26, B::Saturation}, {27, B::Color},
                 {28, B::Luminosity}, {3, B::Normal},     {13, B::Normal},    {0, B::Normal},      {11, B::Normal},
                 {29, B::Normal},     {-4, B::Normal}};
    for (const auto& c : cases)
        EXPECT_EQ(toTvgBlendMethod(c.mode), c.method) << c.mode;
}

class ApplyPaintTest : public ::testing::Test {
protected:
    std::shared_ptr<detail::RuntimeLease> lease = detail::acquireRuntimeLease();
    std::unique_ptr<tvg::Shape> shape = tvg::Shape::gen();
};

TEST_F(ApplyPaintTest, FillAlphaMultipliesPaintOpacityColourAlphaAndCanvasOpacity) {
    const struct {
        float paintOpacity, colorAlpha, canvasOpacity;
        int alpha;
    } cases[] = {{0.5f, 0.5f, 1.0f, 63}, {1, 1, 1, 255}, {2, 1, 1, 255}, {1, 1, 0.5f, 127}, {-1, 1, 1, 0}};
    for (const auto& c : cases) {
        Paint paint;
        paint.color = {1.0f, 0.5f, 2.0f, c.colorAlpha};
        paint.opacity = c.paintOpacity;
        applyPaint(*shape, paint, false, c.canvasOpacity, 3);
        std::uint8_t r, g, b, a;
        shape->fillColor(&r, &g, &b, &a);
        EXPECT_EQ(r, 255);
        EXPECT_EQ(g, 127);
        EXPECT_EQ(b, 255);  // clamped
        EXPECT_EQ(a, c.alpha);
    }
}

TEST_F(ApplyPaintTest, GradientStopsAndSpread) {
    Paint paint;
    paint.opacity = 0.5f;
    paint.color.a = 0.1f;  // the paint colour's alpha does not enter the stops
    LinearGradient g;
    g.startX = 0;
    g.endX = 10;
    g.colors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 0.5f}};
    g.stops = {0.2f};
    g.tileMode = kTileMirror;
    paint.setLinearGradient(g);
    applyPaint(*shape, paint, false, 1.0f, 3);
    const tvg::Fill* fill = shape->fill();
    ASSERT_NE(fill, nullptr);
    EXPECT_EQ(fill->type(), tvg::Type::LinearGradient);
    EXPECT_EQ(fill->spread(), tvg::FillSpread::Reflect);
    const tvg::Fill::ColorStop* stops = nullptr;
    ASSERT_EQ(fill->colorStops(&stops), 3u);
    EXPECT_FLOAT_EQ(stops[0].offset, 0.2f);
    EXPECT_FLOAT_EQ(stops[1].offset, 0.5f);
    EXPECT_FLOAT_EQ(stops[2].offset, 1.0f);
    EXPECT_EQ(stops[0].a, 127);
    EXPECT_EQ(stops[2].a, 63);
    EXPECT_EQ(stops[1].g, 255);
}

TEST_F(ApplyPaintTest, OneColourGradientKeepsTheSolidFillAndStrokesNeverTakeGradients) {
    Paint paint;
    paint.color = {0, 0, 1, 1};
    RadialGradient g;
    g.radius = 5;
    g.colors = {{1, 0, 0, 1}};
    paint.setRadialGradient(g);
    applyPaint(*shape, paint, false, 1.0f, 3);
    EXPECT_EQ(shape->fill(), nullptr);

    g.colors.push_back({0, 1, 0, 1});
    g.tileMode = 7;  // unknown: clamp
    paint.setRadialGradient(g);
    auto filled = tvg::Shape::gen();
    applyPaint(*filled, paint, false, 1.0f, 3);
    ASSERT_NE(filled->fill(), nullptr);
    EXPECT_EQ(filled->fill()->type(), tvg::Type::RadialGradient);
    EXPECT_EQ(filled->fill()->spread(), tvg::FillSpread::Pad);

    auto stroked = tvg::Shape::gen();
    applyPaint(*stroked, paint, true, 1.0f, 3);
    EXPECT_EQ(stroked->strokeFill(), nullptr);
}

TEST_F(ApplyPaintTest, StrokeCapsJoinsAndDashes) {
    const struct {
        int cap, join;
        tvg::StrokeCap wantCap;
        tvg::StrokeJoin wantJoin;
    } cases[] = {{0, 0, tvg::StrokeCap::Butt, tvg::StrokeJoin::Miter},
                 {1, 1, tvg::StrokeCap::Round, tvg::StrokeJoin::Round},
                 {2, 2, tvg::StrokeCap::Square, tvg::StrokeJoin::Bevel},
                 {9, -1, tvg::StrokeCap::Butt, tvg::StrokeJoin::Miter}};
    for (const auto& c : cases) {
        Paint paint;
        paint.strokeWidth = 3;
        paint.strokeCap = c.cap;
        paint.strokeJoin = c.join;
        paint.miterLimit = 7;
        paint.dashes = {4, 2};
        auto s = tvg::Shape::gen();
        applyPaint(*s, paint, true, 1.0f, 3);
        EXPECT_EQ(s->strokeCap(), c.wantCap);
        EXPECT_EQ(s->strokeJoin(), c.wantJoin);
        EXPECT_FLOAT_EQ(s->strokeWidth(), 3);
        EXPECT_FLOAT_EQ(s->strokeMiterlimit(), 7);
        const float* dash = nullptr;
        EXPECT_EQ(s->strokeDash(&dash), 2u);
    }
}

TEST(RuntimeLeaseTest, OneLiveLeaseInitialisesTheRendererOnce) {
    clearImageCache();  // cached images and shadow rasters hold leases of their own
    resetRenderCaches();
    ASSERT_EQ(detail::runtimeInitCount(), 0);
    auto first = detail::acquireRuntimeLease();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->active);
    auto second = detail::acquireRuntimeLease();
    EXPECT_EQ(first, second);
    EXPECT_EQ(detail::runtimeInitCount(), 1);
    first.reset();
    EXPECT_EQ(detail::runtimeInitCount(), 1);
    second.reset();
    EXPECT_EQ(detail::runtimeInitCount(), 0);
    auto again = detail::acquireRuntimeLease();
    EXPECT_EQ(detail::runtimeInitCount(), 1);
}

// The renderer counts its canvases and memory pools in plain variables. Canvases made and freed on several
// threads while the renderer is started and stopped must leave nothing behind (the leak checker sees a lost
// pool at exit) and must draw what they were given.
TEST(RuntimeLeaseTest, CanvasesOnManyThreadsAcrossRendererRestarts) {
    clearImageCache();
    resetRenderCaches();
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    std::vector<int> drawn(kThreads, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &drawn] {
            for (int round = 0; round < kRounds; ++round) {
                auto lease = detail::acquireRuntimeLease();
                if (!lease)
                    continue;
                std::uint32_t pixels[4 * 4] = {};
                auto canvas = makeSoftwareCanvas();
                if (!canvas || targetSoftwarePixels(*canvas, pixels, 4, 4, 4) != tvg::Result::Success)
                    continue;
                auto rect = tvg::Shape::gen();
                rect->appendRect(0, 0, 4, 4);
                rect->fill(255, 0, 0, 255);
                canvas->push(std::move(rect));
                canvas->draw();
                canvas->sync();
                canvas.reset();
                lease.reset();
                if (pixels[5] == 0xffff0000u)
                    ++drawn[std::size_t(t)];
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    for (int t = 0; t < kThreads; ++t)
        EXPECT_EQ(drawn[std::size_t(t)], kRounds) << "thread " << t;
    EXPECT_EQ(detail::runtimeInitCount(), 0);
}

}  // namespace
}  // namespace lumo
