#include <gtest/gtest.h>

#include "lumo/core/recording_canvas.h"
#include "lumo/core/test_window.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

using test::RecordingCanvas;

std::shared_ptr<Widget> laidOut(float w, float h) {
    auto widget = std::make_shared<Widget>();
    widget->setSize(w, h);
    widget->layout(1000, 1000);
    return widget;
}

// A focused widget whose focus ring shows (keyboard focus in an active window).
struct PaintedFocusWidget {
    test::TestWindow window;
    std::shared_ptr<Widget> widget;
    PaintedFocusWidget(float w, float h) : widget(laidOut(w, h)) {
        widget->attach(&window);
        widget->setFocusable(true);
        widget->requestFocus();
        window.focusManager.focusVisible = 1;
    }
    ~PaintedFocusWidget() { widget->attach(nullptr); }
};

class Recording : public Widget {
public:
    void onPaint(Canvas* canvas) override { canvas->drawLine(0, 0, 1, 1, Paint()); }
};

TEST(WidgetPaint, FixedOrderOfOperations) {
    auto w = std::make_shared<Recording>();
    w->setSize(40, 20);
    w->setBackgroundColor({1, 0, 0, 1});
    w->setBorder(2, {0, 0, 0, 1});
    w->addShadow({{0, 0, 0, 0.5f}, 4, 0, 0, 2});
    w->setClipsContent(true);
    w->setOpacity(0.5f);
    auto child = std::make_shared<Widget>();
    child->setSize(10, 10);
    child->setBackgroundColor({0, 1, 0, 1});
    w->setChild(child);
    w->layout(100, 100);

    RecordingCanvas canvas;
    w->paint(&canvas);
    const std::vector<std::string> expected = {"save",          "concat",   "saveLayerAlpha", "drawOuterShadow",
                                               "drawRect",      "drawRect", "save",           "clipRect",
                                               "saveClipLayer", "drawLine", "save",           "concat",
                                               "drawRect",      "save",     "restore",        "restore",  // the child
                                               "restore",       "restore",  "restore",        "restore"};
    EXPECT_EQ(canvas.names(), expected);
    EXPECT_EQ(canvas.saveDepth, 0);
}

TEST(WidgetPaint, OpacityLayerOnlyBelowThreshold) {
    struct Case {
        float opacity;
        size_t layers;
        bool paints;
    };
    const Case cases[] = {{1.0f, 0, true}, {0.995f, 0, true}, {0.99f, 0, true}, {0.98f, 1, true}, {0.0f, 0, false}};
    for (const auto& c : cases) {
        PaintedFocusWidget f(40, 20);
        f.widget->setBackgroundColor({1, 0, 0, 1});
        f.widget->setOpacity(c.opacity);
        RecordingCanvas canvas;
        f.widget->paint(&canvas);
        const auto layers = canvas.opsNamed("saveLayerAlpha");
        EXPECT_EQ(layers.size(), c.layers) << c.opacity;
        if (!layers.empty()) {
            EXPECT_FLOAT_EQ(layers[0].alpha, c.opacity);
        }
        EXPECT_EQ(!canvas.ops.empty(), c.paints) << c.opacity;  // opacity 0: not even the focus ring
    }
}

TEST(WidgetPaint, FocusRingGeometry) {
    struct Case {
        float radius;
        Shape shape;
        Rect ring;
        float ringRadius;
    };
    const Case cases[] = {
        {6, kShapeBox, {-1.5f, -1.5f, 41.5f, 21.5f}, 7.5f},
        {30, kShapeBox, {-1.5f, -1.5f, 41.5f, 21.5f}, 11.5f},  // clamped to half the shorter side first
        {0, kShapeCircle, {8.5f, -1.5f, 31.5f, 21.5f}, 11.5f},
    };
    for (const auto& c : cases) {
        PaintedFocusWidget f(40, 20);
        f.widget->setCornerRadius(c.radius);
        f.widget->setBackground(f.widget->boxStyle().decoration.background, c.shape);
        RecordingCanvas canvas;
        f.widget->paint(&canvas);
        const auto rings = canvas.opsNamed("drawRoundRect");
        ASSERT_EQ(rings.size(), 1u);
        EXPECT_EQ(rings[0].rect, c.ring);
        EXPECT_FLOAT_EQ(rings[0].rx, c.ringRadius);
        EXPECT_FLOAT_EQ(rings[0].ry, c.ringRadius);
        EXPECT_EQ(rings[0].paint.style, Paint::kStroke);
        EXPECT_FLOAT_EQ(rings[0].paint.strokeWidth, 3.0f);
        const Color primary = f.widget->theme().palette[kRolePrimary];
        EXPECT_EQ(rings[0].paint.color, (Color{primary.r, primary.g, primary.b, 0.5f}));
        EXPECT_EQ(rings[0].depth, 1);  // outside the widget's own clip save, inside its transform
    }
}

TEST(WidgetPaint, NoRingWithoutVisibleKeyboardFocusOrWhenDisabled) {
    PaintedFocusWidget mouse(40, 20);
    mouse.window.focusManager.focusVisible = 0;
    RecordingCanvas a;
    mouse.widget->paint(&a);
    EXPECT_TRUE(a.opsNamed("drawRoundRect").empty());

    PaintedFocusWidget disabled(40, 20);
    WidgetTestApi(*disabled.widget).setEnabled(false);
    RecordingCanvas b;
    disabled.widget->paint(&b);
    EXPECT_TRUE(b.opsNamed("drawRoundRect").empty());
}

TEST(WidgetPaint, BackgroundShapes) {
    struct Case {
        Shape shape;
        float radius;
        std::string call;
        Rect rect;
        bool antiAlias;
    };
    const Case cases[] = {
        {kShapeBox, 0, "drawRect", {0, 0, 40, 20}, false},
        {kShapeBox, 5, "drawRoundRect", {0, 0, 40, 20}, true},
        {kShapeCircle, 0, "drawOval", {10, 0, 30, 20}, true},
    };
    for (const auto& c : cases) {
        auto w = laidOut(40, 20);
        w->setBackground({0, 0, 1, 1}, c.shape);
        w->setCornerRadius(c.radius);
        RecordingCanvas canvas;
        w->paint(&canvas);
        const auto draws = canvas.draws();
        ASSERT_EQ(draws.size(), 1u) << c.call;
        EXPECT_EQ(draws[0].name, c.call);
        EXPECT_EQ(draws[0].rect, c.rect);
        EXPECT_EQ(draws[0].paint.antiAlias, c.antiAlias);
    }
}

TEST(WidgetPaint, BorderIsCentredInsideTheEdge) {
    struct Case {
        Shape shape;
        float radius;
        std::string call;
        Rect rect;
        float rx;
    };
    const Case cases[] = {
        {kShapeBox, 0, "drawRect", {1, 1, 99, 39}, 0},
        {kShapeBox, 8, "drawRoundRect", {1, 1, 99, 39}, 8},
        {kShapeCircle, 0, "drawOval", {31, 1, 69, 39}, 0},
    };
    for (const auto& c : cases) {
        auto w = laidOut(100, 40);
        w->setBorder(2, {0, 0, 0, 1});
        w->setBackground(w->boxStyle().decoration.background, c.shape);
        w->setCornerRadius(c.radius);
        RecordingCanvas canvas;
        w->paint(&canvas);
        const auto draws = canvas.draws();
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].name, c.call);
        EXPECT_EQ(draws[0].rect, c.rect);
        EXPECT_FLOAT_EQ(draws[0].rx, c.rx);
        EXPECT_EQ(draws[0].paint.style, Paint::kStroke);
        EXPECT_FLOAT_EQ(draws[0].paint.strokeWidth, 2.0f);
    }
}

TEST(WidgetPaint, TransparentColoursDrawNothingButGradientsAlwaysDraw) {
    auto w = laidOut(100, 40);
    w->setBackgroundColor({1, 1, 1, 0});
    w->setBorder(3, {0, 0, 0, 0});
    w->addShadow({{0, 0, 0, 0}, 4, 0, 0, 0});
    RecordingCanvas canvas;
    w->paint(&canvas);
    EXPECT_TRUE(canvas.draws().empty());

    BoxDecoration d;
    d.gradient = LinearGradient{0, 0, 1, 0.5f, {{1, 0, 0, 0}, {0, 0, 1, 0}}, {}, 0};
    w->setDecoration(d);
    RecordingCanvas g;
    w->paint(&g);
    const auto draws = g.draws();
    ASSERT_EQ(draws.size(), 1u);
    ASSERT_TRUE(draws[0].paint.gradient.active);
    EXPECT_FALSE(draws[0].paint.gradient.radial);
    EXPECT_FLOAT_EQ(draws[0].paint.gradient.linearPart.endX, 100.0f);
    EXPECT_FLOAT_EQ(draws[0].paint.gradient.linearPart.endY, 20.0f);

    d.gradient = RadialGradient{0.5f, 0.5f, 0.5f, {{1, 0, 0, 1}, {0, 0, 1, 1}}, {}, 0};
    w->setDecoration(d);
    RecordingCanvas r;
    w->paint(&r);
    const auto radialDraws = r.draws();
    ASSERT_EQ(radialDraws.size(), 1u);
    const auto& radial = radialDraws[0].paint.gradient;
    EXPECT_TRUE(radial.radial);
    EXPECT_FLOAT_EQ(radial.radialPart.centerX, 50.0f);
    EXPECT_FLOAT_EQ(radial.radialPart.centerY, 20.0f);
    EXPECT_FLOAT_EQ(radial.radialPart.radius, 20.0f);
}

TEST(WidgetPaint, RolesResolveAgainstTheTheme) {
    auto w = laidOut(10, 10);
    w->setBackgroundColor({1, 0, 0, 1});
    w->setBackgroundRole(kRoleError);
    w->setBorderRole(1, kRolePrimary);
    RecordingCanvas canvas;
    w->paint(&canvas);
    const auto draws = canvas.draws();
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[0].paint.color, w->theme().palette[kRoleError]);
    EXPECT_EQ(draws[1].paint.color, w->theme().palette[kRolePrimary]);
}

TEST(WidgetPaint, ShadowsFollowTheShape) {
    const BoxShadow s{{0, 0, 0, 0.3f}, 8, 1, 2, 4};
    auto box = laidOut(100, 40);
    box->setCornerRadius(6);
    box->addShadow(s);
    RecordingCanvas a;
    box->paint(&a);
    const auto outer = a.opsNamed("drawOuterShadow");
    ASSERT_EQ(outer.size(), 1u);
    EXPECT_EQ(outer[0].rect, (Rect{0, 0, 100, 40}));
    EXPECT_FLOAT_EQ(outer[0].rx, 6.0f);
    EXPECT_EQ(outer[0].shadow, (Shadow{2, 4, 8, 1, {0, 0, 0, 0.3f}}));

    auto circle = laidOut(40, 40);
    circle->setBackground(circle->boxStyle().decoration.background, kShapeCircle);
    circle->addShadow(s);
    RecordingCanvas b;
    circle->paint(&b);
    EXPECT_EQ(b.opsNamed("drawShadow").size(), 1u);
}

TEST(WidgetPaint, ClipsContentButNotDecoration) {
    auto w = laidOut(40, 20);
    w->setBackground(w->boxStyle().decoration.background, kShapeCircle);
    w->setClipsContent(true);
    RecordingCanvas canvas;
    w->paint(&canvas);
    const auto clips = canvas.opsNamed("clipPath");
    ASSERT_EQ(clips.size(), 1u);
    Path expected;
    expected.addCircle(20, 10, 10);
    EXPECT_EQ(clips[0].path, expected);

    auto rounded = laidOut(40, 20);
    rounded->setCornerRadius(4);
    rounded->setClipsContent(true);
    RecordingCanvas r;
    rounded->paint(&r);
    const auto rr = r.opsNamed("clipRoundRect");
    ASSERT_EQ(rr.size(), 1u);
    EXPECT_EQ(rr[0].rect, (Rect{0, 0, 40, 20}));
    EXPECT_FLOAT_EQ(rr[0].rx, 4.0f);
}

TEST(WidgetPaint, InvisibleWidgetPaintsNothing) {
    auto w = laidOut(40, 20);
    w->setBackgroundColor({1, 0, 0, 1});
    w->setPaintVisible(false);
    RecordingCanvas canvas;
    w->paint(&canvas);
    EXPECT_TRUE(canvas.ops.empty());
}

TEST(WidgetPaint, ChildDrawsUnderTheCombinedTransform) {
    auto parent = std::make_shared<Widget>();
    parent->setPositionAbsolute()->setLeft(10)->setTop(20)->setSize(100, 100);
    auto child = std::make_shared<Widget>();
    child->setPositionAbsolute()->setLeft(5)->setTop(6)->setSize(10, 10);
    child->setBackgroundColor({1, 0, 0, 1});
    parent->setChild(child);
    parent->layout(500, 500);
    RecordingCanvas canvas;
    parent->paint(&canvas);
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    const Point origin = transformPoint(rects[0].matrix, 0, 0);
    EXPECT_EQ(origin, (Point{15, 26}));
}

TEST(WidgetPaintBounds, Cases) {
    auto plain = laidOut(100, 40);
    EXPECT_EQ(plain->paintBounds(), (Rect{-2, -2, 102, 42}));

    auto shadowed = laidOut(100, 40);
    shadowed->addShadow({{0, 0, 0, 0.2f}, 8, 0, 0, 4});
    EXPECT_EQ(shadowed->paintBounds(), (Rect{-14, -10, 114, 58}));

    auto focusable = laidOut(100, 40);
    focusable->setFocusable(true);
    EXPECT_EQ(focusable->paintBounds(), (Rect{-4, -4, 104, 44}));

    auto empty = laidOut(0, 40);
    EXPECT_EQ(empty->paintBounds(), (Rect{0, 0, 0, 0}));

    struct OwnLayer : Widget {
        bool hasOwnLayer() const override { return true; }
    };
    auto layered = std::make_shared<OwnLayer>();
    EXPECT_FALSE(layered->paintBounds().has_value());
}

}  // namespace
}  // namespace lumo
