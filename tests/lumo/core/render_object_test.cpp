#include "lumo/core/render_object.h"

#include <gtest/gtest.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/pipeline_owner.h"
#include "lumo/core/recording_canvas.h"

namespace lumo {
namespace {

std::shared_ptr<Widget> placed(float x, float y, float w, float h, Color c = {1, 0, 0, 1}) {
    auto widget = std::make_shared<Widget>();
    widget->setPositionAbsolute()->setLeft(x)->setTop(y)->setSize(w, h);
    widget->setBackgroundColor(c);
    return widget;
}

struct Tree {
    PipelineOwner pipeline;
    std::shared_ptr<MultiChildWidget> root = std::make_shared<MultiChildWidget>();
    void install(float w = 400, float h = 300) {
        root->setSize(w, h);
        pipeline.setRoot(root);
        pipeline.beginFrame(w, h);
    }
    RenderObject& ro() { return *pipeline.renderObjectRoot; }
};

TEST(RenderObject, CullingSkipsSubtreesOutsideTheArea) {
    Tree t;
    auto near = placed(10, 10, 50, 50);
    auto far = placed(300, 200, 50, 50, {0, 0, 1, 1});
    auto farChild = placed(5, 5, 10, 10, {0, 1, 0, 1});
    far->setChild(farChild);
    t.root->addChild(near);
    t.root->addChild(far);
    t.install();
    t.ro().computeBounds();

    test::RecordingCanvas canvas;
    t.ro().paint({&canvas, {0, 0, 100, 100}, true});
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_EQ(rects[0].paint.color, (Color{1, 0, 0, 1}));

    test::RecordingCanvas all;
    t.ro().paint({&all, {0, 0, 100, 100}, false});
    EXPECT_EQ(all.opsNamed("drawRect").size(), 3u);
}

TEST(RenderObject, NothingBelowARotatedWidgetIsCulled) {
    Tree t;
    auto rotated = placed(300, 200, 50, 50);
    rotated->setRotation(10);
    rotated->setChild(placed(0, 0, 10, 10));
    t.root->addChild(rotated);
    t.install();
    t.ro().computeBounds();
    test::RecordingCanvas canvas;
    // The cull area misses the rotated widget and its child, yet both are painted.
    t.ro().paint({&canvas, {0, 0, 5, 5}, true});
    EXPECT_EQ(canvas.opsNamed("concat").size(), 1u);
    EXPECT_EQ(canvas.opsNamed("drawRect").size(), 2u);
}

TEST(RenderObject, InvisibleWidgetsHaveEmptyBoundsAndNoPaintState) {
    Tree t;
    auto hidden = placed(10, 10, 50, 50);
    hidden->setChild(placed(1, 1, 5, 5));
    hidden->setPaintVisible(false);
    auto clear = placed(10, 10, 50, 50);
    clear->setOpacity(0);
    t.root->addChild(hidden);
    t.root->addChild(clear);
    t.install();
    const PaintStateMap state = t.ro().collectPaintState();
    EXPECT_EQ(state.count(hidden->id()), 0u);
    EXPECT_EQ(state.count(hidden->child()->id()), 0u);
    EXPECT_EQ(state.count(clear->id()), 0u);
    EXPECT_TRUE(t.ro().children[0]->hasBounds);
    EXPECT_TRUE(t.ro().children[0]->bounds.isEmpty());
}

struct Layered : Widget {
    bool hasOwnLayer() const override { return true; }
};

TEST(RenderObject, MissingBoundsSpreadUpToTheNearestClip) {
    Tree t;
    auto clipper = placed(0, 0, 100, 80);
    clipper->setClipsContent(true);
    auto middle = std::make_shared<Widget>();
    middle->setSize(10, 10);
    middle->setChild(std::make_shared<Layered>());
    clipper->setChild(middle);
    t.root->addChild(clipper);
    t.install();
    t.ro().computeBounds();
    RenderObject& clipNode = *t.ro().children[0];
    RenderObject& middleNode = *clipNode.children[0];
    EXPECT_FALSE(middleNode.hasBounds);
    ASSERT_TRUE(clipNode.hasBounds);
    EXPECT_EQ(clipNode.bounds, (Rect{-2, -2, 102, 82}));  // its own paint bounds united with the whole box
    EXPECT_TRUE(t.ro().hasBounds);
}

TEST(RenderObject, DamageEqualsTheChangedWidgetsBounds) {
    Tree t;
    auto a = placed(10, 20, 50, 30);
    auto b = placed(200, 100, 40, 40);
    t.root->addChild(a);
    t.root->addChild(b);
    t.install();
    const Rect window{0, 0, 400, 300};
    const PaintStateMap before = t.ro().collectPaintState();
    EXPECT_TRUE(damageBetween(before, t.ro().collectPaintState(), window).isEmpty());

    a->setBackgroundColor({0, 1, 0, 1});
    const PaintStateMap afterColour = t.ro().collectPaintState();
    EXPECT_EQ(damageBetween(before, afterColour, window), (Rect{8, 18, 62, 52}));

    // A move damages the old and the new place.
    b->setLeft(250);
    t.pipeline.beginFrame(400, 300);
    const PaintStateMap afterMove = t.ro().collectPaintState();
    EXPECT_EQ(damageBetween(afterColour, afterMove, window), (Rect{198, 98, 292, 142}));

    // A widget that is no longer painted damages its old bounds.
    a->setPaintVisible(false);
    t.pipeline.beginFrame(400, 300);
    EXPECT_EQ(damageBetween(afterMove, t.ro().collectPaintState(), window), (Rect{8, 18, 62, 52}));
}

TEST(RenderObject, ChangeInsideALayerDamagesTheWholeWindow) {
    Tree t;
    auto layer = std::make_shared<Layered>();
    layer->setSize(50, 50);
    auto inner = placed(0, 0, 10, 10);
    layer->setChild(inner);
    t.root->addChild(layer);
    t.install();
    const Rect window{0, 0, 400, 300};
    const PaintStateMap before = t.ro().collectPaintState();
    inner->setOpacity(0.5f);
    EXPECT_EQ(damageBetween(before, t.ro().collectPaintState(), window), window);
}

TEST(RenderObject, ChildrenReorderedByKeyKeepTheirNodes) {
    auto a = placed(0, 0, 1, 1), b = placed(0, 0, 1, 1);
    a->setKey("a");
    b->setKey("b");
    auto root = Row::create({a, b});
    RenderObject ro(root.get());
    ro.update(root.get());
    RenderObject* aNode = ro.children[0].get();
    root->removeChild(a);
    root->addChild(a);
    ro.update(root.get());
    EXPECT_EQ(ro.children[1].get(), aNode);
    EXPECT_EQ(ro.children[1]->widget, a.get());

    // A key number matches a key text of the same digits.
    auto numbered = std::make_shared<Widget>();
    numbered->assignElementKey({777, ""});
    auto r2 = Row::create({numbered});
    RenderObject ro2(r2.get());
    ro2.update(r2.get());
    RenderObject* node = ro2.children[0].get();
    auto textual = std::make_shared<Layered>();
    textual->setKey("777");
    r2->removeAllChildren();
    r2->addChild(textual);
    ro2.update(r2.get());
    EXPECT_EQ(ro2.children[0].get(), node);
}

TEST(RenderObject, HitTestUnderRotation) {
    Tree t;
    auto w = placed(10, 10, 100, 50);
    w->setRotation(90);
    t.root->addChild(w);
    t.install();
    struct Case {
        float x, y;
        Widget* expected;
    };
    const Case cases[] = {{60, 35, w.get()}, {80, 35, w.get()}, {100, 35, t.root.get()}, {500, 35, nullptr}};
    for (const auto& c : cases)
        EXPECT_EQ(t.ro().hitTest(c.x, c.y), c.expected) << c.x << "," << c.y;
}

}  // namespace
}  // namespace lumo
