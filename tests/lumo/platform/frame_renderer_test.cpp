#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <stdexcept>

#include "lumo/core/headless_window.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"
#include "pixel_support.h"

namespace lumo {
namespace {

// An offscreen software surface that counts presents and can be told to refuse frames.
class CountingSurface final : public Surface {
public:
    CountingSurface(int w, int h) : inner_(Surface::createOffscreen(w, h)) {}
    bool beginFrame() override { return !failBegin && inner_->beginFrame(); }
    bool endFrame() override { return inner_->endFrame(); }
    Canvas* canvas() override { return inner_->canvas(); }
    bool present() override {
        ++presents;
        return inner_->present();
    }
    int width() const override { return inner_->width(); }
    int height() const override { return inner_->height(); }
    void resize(int w, int h) override { inner_->resize(w, h); }
    bool trimResources() override { return true; }
    SurfaceCapabilities capabilities() const override {
        SurfaceCapabilities caps = inner_->capabilities();
        caps.clearsRedrawRegion = caps.clearsRedrawRegion && clearsRegion;
        return caps;
    }
    void setPartialRedraw(bool on) override { inner_->setPartialRedraw(on); }
    void setRedrawRegion(const Rect& pixels) override { inner_->setRedrawRegion(pixels); }
    SurfaceSnapshot snapshot() const override { return inner_->snapshot(); }

    bool failBegin = false;
    bool clearsRegion = true;  // false: reports a surface whose redraw region keeps the old pixels
    int presents = 0;

private:
    std::unique_ptr<Surface> inner_;
};

// A box that throws from its paint while `failures` is above 0.
class FragileBox : public Container {
public:
    void onPaint(Canvas*) override {
        if (failures > 0) {
            --failures;
            throw std::runtime_error("paint exploded");
        }
    }
    int failures = 0;
};

struct Scene {
    std::unique_ptr<HeadlessWindow> window;
    std::unique_ptr<CountingSurface> surface;
    std::shared_ptr<Widget> box;
    FrameDamageState state;

    FrameOutcome frame(bool forceFull = false) {
        return renderWindowFrame(*window, surface.get(), state, forceFull, "Test");
    }
};

// A 100 x 80 logical window at scale 1.5 with one box at a fractional position.
Scene makeScene(Color background = {1, 1, 1, 1}, std::shared_ptr<Widget> box = nullptr) {
    Scene s;
    WindowOptions options;
    options.width = 150;
    options.height = 120;
    options.background = background;
    s.window = std::make_unique<HeadlessWindow>(options);
    s.window->scale = 1.5f;
    s.surface = std::make_unique<CountingSurface>(150, 120);
    auto root = Container::create();
    s.box = box ? box : Container::create();
    s.box->setPositionAbsolute()->setLeft(10.2f)->setTop(10.2f);
    s.box->setSize(20, 20);
    s.box->setBackgroundColor({1, 0, 0, 1});
    root->setChild(s.box);
    s.window->setRootWidget(root);
    return s;
}

bool onPixelGrid(float v, float scale) {
    const float px = v * scale;
    return std::fabs(px - std::round(px)) < 1e-3f;
}

TEST(FrameRendererTest, SnapOutwardToPixels) {
    struct Case {
        Rect in;
        float scale;
        Rect out;
    };
    const Case cases[] = {
        {{10.2f, 10.2f, 30.2f, 30.2f}, 1.0f, {10, 10, 31, 31}},
        {{10.2f, 10.2f, 30.2f, 30.2f}, 2.0f, {10, 10, 30.5f, 30.5f}},
        {{1, 2, 3, 4}, 1.0f, {1, 2, 3, 4}},
        {{0.1f, 0.1f, 0.2f, 0.2f}, 0.001f, {0, 0, 100, 100}},  // the scale is at least 0.01
    };
    for (const Case& c : cases) {
        const Rect r = snapOutwardToPixels(c.in, c.scale);
        EXPECT_NEAR(r.left, c.out.left, 1e-4f);
        EXPECT_NEAR(r.top, c.out.top, 1e-4f);
        EXPECT_NEAR(r.right, c.out.right, 1e-4f);
        EXPECT_NEAR(r.bottom, c.out.bottom, 1e-4f);
    }
}

TEST(FrameRendererTest, AColourChangeRepaintsOnlyThatWidgetSnappedToDevicePixels) {
    Scene s = makeScene();
    const Rect whole{0, 0, 100, 80};
    FrameOutcome first = s.frame();
    ASSERT_TRUE(first.ok);
    EXPECT_EQ(first.damage, whole) << "no previous frame to compare with";
    EXPECT_EQ(s.window->pendingFrame, 0);

    s.box->setBackgroundColor({0, 0, 1, 1});
    FrameOutcome second = s.frame();
    ASSERT_TRUE(second.ok);
    EXPECT_TRUE(second.partial);
    const Rect d = second.damage;
    EXPECT_LE(d.left, 10.2f);
    EXPECT_LE(d.top, 10.2f);
    EXPECT_GE(d.right, 30.2f);
    EXPECT_GE(d.bottom, 30.2f);
    EXPECT_GT(d.left, 10.2f - 5) << "only the box and its ring margin";
    EXPECT_LT(d.right, 30.2f + 5);
    for (float v : {d.left, d.top, d.right, d.bottom})
        EXPECT_TRUE(onPixelGrid(v, 1.5f)) << v;

    const SurfaceSnapshot shot = s.surface->snapshot();
    const test::Rgba inside = test::pixelAt(shot, 30, 30);  // logical (20, 20)
    EXPECT_EQ(inside.b, 255);
    EXPECT_EQ(inside.r, 0);
    const test::Rgba outside = test::pixelAt(shot, 120, 100);
    EXPECT_EQ(outside.r, 255);
    EXPECT_EQ(outside.g, 255);
}

TEST(FrameRendererTest, CompositedWindowsAndTranslucentOnesOverKeptPixelsRepaintEverything) {
    Scene composited = makeScene();
    composited.frame(true);
    composited.box->setBackgroundColor({0, 1, 0, 1});
    FrameOutcome f = composited.frame(true);
    EXPECT_FALSE(f.partial);
    EXPECT_EQ(f.damage, (Rect{0, 0, 100, 80}));

    Scene translucent = makeScene({1, 1, 1, 0.5f});
    translucent.surface->clearsRegion = false;
    translucent.frame();
    translucent.box->setBackgroundColor({0, 1, 0, 1});
    FrameOutcome g = translucent.frame();
    EXPECT_FALSE(g.partial);
    EXPECT_EQ(g.damage, (Rect{0, 0, 100, 80}));
}

TEST(FrameRendererTest, ATranslucentWindowRepaintsOnlyTheDamageWhereTheSurfaceStartsItTransparent) {
    Scene s = makeScene({1, 1, 1, 0.5f});
    ASSERT_TRUE(s.frame().ok);
    // Half-transparent green over the red it replaces: a repaint that blended with the old pixels would
    // keep some red.
    s.box->setBackgroundColor({0, 1, 0, 0.5f});
    FrameOutcome f = s.frame();
    ASSERT_TRUE(f.ok);
    EXPECT_TRUE(f.partial);
    EXPECT_LT(f.damage.right - f.damage.left, 100.0f);

    const SurfaceSnapshot shot = s.surface->snapshot();
    const test::Rgba inside = test::pixelAt(shot, 30, 30);  // logical (20, 20)
    EXPECT_EQ(inside.b, inside.r) << "white background and green box, no red left";
    EXPECT_GT(inside.g, inside.r);
    EXPECT_NEAR(inside.a, 191, 2) << "0.5 over 0.5";
    const test::Rgba outside = test::pixelAt(shot, 120, 100);
    EXPECT_NEAR(outside.a, 128, 1);
    EXPECT_NEAR(outside.r, 128, 1);
}

TEST(FrameRendererTest, AnUnchangedWindowDrawsAndPresentsNothing) {
    Scene s = makeScene();
    s.frame();
    const int presents = s.surface->presents;
    s.window->requestWidgetRepaint();  // asked, but nothing's paint state changed
    FrameOutcome f = s.frame();
    EXPECT_TRUE(f.ok);
    EXPECT_TRUE(f.damage.isEmpty());
    EXPECT_EQ(s.surface->presents, presents);
    EXPECT_EQ(s.window->pendingFrame, 0);
}

TEST(FrameRendererTest, AFailedSurfaceFrameKeepsTheRepaintAndMakesTheNextFrameFull) {
    Scene s = makeScene();
    s.frame();
    s.box->setBackgroundColor({0, 0, 1, 1});
    s.surface->failBegin = true;
    FrameOutcome failed = s.frame();
    EXPECT_FALSE(failed.ok);
    EXPECT_GE(s.window->pendingFrame, 1);
    EXPECT_FALSE(s.state.previousParams.valid);

    s.surface->failBegin = false;
    FrameOutcome next = s.frame();
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(next.damage, (Rect{0, 0, 100, 80}));
    EXPECT_EQ(s.window->pendingFrame, 0);
}

TEST(FrameRendererTest, ARepaintRequestedDuringTheFrameKeepsTheWindowPending) {
    Scene s = makeScene();
    int frames = 0;
    FrameTiming last;
    s.window->onFrameStatistics = [&](const FrameTiming& t) {
        last = t;
        if (++frames == 1)
            s.window->requestWidgetRepaint();
    };
    s.frame();
    EXPECT_EQ(s.window->pendingFrame, 1);
    EXPECT_GE(last.total, last.paint);
    s.frame();
    EXPECT_EQ(s.window->pendingFrame, 0);
    EXPECT_EQ(frames, 2);
}

TEST(FrameRendererTest, APaintExceptionSkipsTheFrameAndKeepsTheWindow) {
    auto fragile = std::make_shared<FragileBox>();
    Scene s = makeScene({1, 1, 1, 1}, fragile);
    s.frame();
    fragile->failures = 1;
    s.box->setBackgroundColor({0, 0, 1, 1});
    FrameOutcome skipped = s.frame();
    EXPECT_TRUE(skipped.attempted);
    EXPECT_FALSE(skipped.ok);
    EXPECT_EQ(s.window->pendingFrame, 0) << "the same content is not retried every frame";
    EXPECT_NE(s.window->root, nullptr);
    EXPECT_FALSE(s.state.previousParams.valid);

    s.box->setBackgroundColor({0, 1, 0, 1});
    FrameOutcome next = s.frame();
    EXPECT_TRUE(next.ok);
    EXPECT_EQ(next.damage, (Rect{0, 0, 100, 80})) << "the frame after a skipped one is full";
    const test::Rgba inside = test::pixelAt(s.surface->snapshot(), 30, 30);
    EXPECT_EQ(inside.g, 255);
}

TEST(FrameRendererTest, NothingPendingOrNothingToDrawWith) {
    Scene s = makeScene();
    s.frame();
    EXPECT_FALSE(s.frame().attempted) << "clean window";
    s.window->requestRepaint({0, 0, 0, 0});
    FrameOutcome noSurface = renderWindowFrame(*s.window, nullptr, s.state, false, "Test");
    EXPECT_FALSE(noSurface.attempted);
    EXPECT_GE(s.window->pendingFrame, 1);
}

}  // namespace
}  // namespace lumo
