#include "lumo/widgets/overlay.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/theme.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/widget_recorder.h"

namespace lumo {
namespace {

const AnimationOptions kLinear{150, Easing(Curve::linear)};

std::shared_ptr<Widget> boxAt(float x, float y, float w, float h) {
    auto b = std::make_shared<Widget>();
    b->setPositionAbsolute()->setLeft(x)->setTop(y)->setSize(w, h);
    return b;
}

std::shared_ptr<OverlayEntry> animatedEntry(std::shared_ptr<Widget> content) {
    auto entry = std::make_shared<OverlayEntry>(content);
    entry->setTransition(content, kTransitionScale, nullptr, kLinear.durationMs, kLinear.easing);
    return entry;
}

// A window whose root is an Overlay of the given size holding one page entry.
struct OverlayWindow {
    explicit OverlayWindow(int w = 400, int h = 300) {
        window.onSizeChanged(w, h);
        page = Stack::create();
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        window.setRootWidget(overlay);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }

    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
};

TEST(OverlayTest, AnchoredEntriesArePlacedBelowAboveOrClamped) {
    struct Case {
        const char* name;
        int overlayW, overlayH;
        Rect anchor;  // x, y, w, h
        float preferredW, preferredH;
        Rect expected;  // x, y, w, h
    };
    const Case cases[] = {
        {"below", 400, 300, {50, 40, 60, 20}, 100, 50, {50, 64, 100, 50}},
        {"above near the bottom edge", 400, 300, {50, 250, 60, 20}, 100, 50, {50, 196, 100, 50}},
        {"neither: the top margin", 400, 100, {50, 40, 60, 20}, 100, 80, {50, 8, 100, 80}},
        {"kept inside the right margin", 400, 300, {380, 40, 10, 10}, 100, 50, {292, 54, 100, 50}},
        {"a 10-wide overlay uses margins of 5", 10, 300, {0, 40, 5, 5}, 100, 50, {5, 49, 0, 50}},
        {"preferred width 0", 400, 300, {50, 40, 60, 20}, 0, 50, {50, 64, 0, 50}},
    };
    for (const Case& c : cases) {
        OverlayWindow w(c.overlayW, c.overlayH);
        auto anchor = boxAt(c.anchor.left, c.anchor.top, c.anchor.right, c.anchor.bottom);
        w.page->addChild(anchor);
        auto card = std::make_shared<Widget>();
        auto entry = std::make_shared<OverlayEntry>(Stack::create({card}));
        entry->setAnchor(anchor, card, c.preferredW, c.preferredH, 4);
        w.overlay->insert(entry);
        w.frame();
        w.frame();
        EXPECT_EQ(card->frame().left, c.expected.left) << c.name;
        EXPECT_EQ(card->frame().top, c.expected.top) << c.name;
        EXPECT_EQ(card->frame().width, c.expected.right) << c.name;
        EXPECT_EQ(card->frame().height, c.expected.bottom) << c.name;
    }
}

TEST(OverlayTest, AnEntryWhoseAnchorGoesIsRemovedAtTheNextLayout) {
    enum How { Destroyed, Hidden, AncestorHidden, MovedOut };
    for (How how : {Destroyed, Hidden, AncestorHidden, MovedOut}) {
        OverlayWindow w;
        auto holder = Stack::create();
        holder->setSize(200, 200);
        w.page->addChild(holder);
        auto anchor = boxAt(10, 10, 20, 20);
        holder->addChild(anchor);
        auto card = std::make_shared<Widget>();
        auto entry = animatedEntry(Stack::create({card}));
        entry->setAnchor(anchor, card, 50, 50, 4);
        w.overlay->insert(entry);
        w.frame();
        ASSERT_EQ(w.overlay->entries.size(), 2u);
        switch (how) {
            case Destroyed:
                holder->removeChild(anchor);
                anchor.reset();
                break;
            case Hidden:
                anchor->setVisible(false);
                break;
            case AncestorHidden:
                holder->setVisible(false);
                break;
            case MovedOut:
                holder->removeChild(anchor);
                break;
        }
        w.window.requestRepaint({});
        w.frame();
        EXPECT_EQ(w.overlay->entries.size(), 1u) << how;
        EXPECT_EQ(entry->owner, nullptr) << how;
        EXPECT_FALSE(entry->closing) << how << ": no out transition";
    }
}

TEST(OverlayTest, DismissRunsTheOutTransitionOnceOrRemovesAtOnce) {
    // Attached and animated: closing, then removed once when the transition completes.
    OverlayWindow w;
    auto content = boxAt(0, 0, 50, 50);
    auto entry = animatedEntry(content);
    w.overlay->insert(entry);
    EXPECT_EQ(entry->progress, 0.0f);
    w.clock.advanceMs(150);
    w.frame();
    EXPECT_EQ(entry->progress, 1.0f);
    entry->dismiss();
    EXPECT_TRUE(entry->closing);
    EXPECT_FALSE(content->isEnabled());
    EXPECT_TRUE(content->semanticsRecord().hidden);
    entry->dismiss();  // a second dismiss changes nothing
    w.clock.advanceMs(75);
    w.frame();
    EXPECT_NEAR(entry->progress, 0.5f, 1e-4f) << "the second dismiss did not restart the transition";
    EXPECT_EQ(w.overlay->entries.size(), 2u);
    w.clock.advanceMs(75);
    w.frame();
    EXPECT_EQ(w.overlay->entries.size(), 1u);
    EXPECT_EQ(entry->owner, nullptr);
    entry->dismiss();  // not inserted: nothing
    entry->remove();

    // A detached Overlay: an animated entry shows at once and goes at once.
    auto detached = Overlay::create();
    auto shown = boxAt(0, 0, 10, 10);
    auto e2 = animatedEntry(shown);
    detached->insert(e2);
    EXPECT_EQ(e2->progress, 1.0f);
    EXPECT_EQ(shown->boxStyle().opacity, 1.0f);
    e2->dismiss();
    EXPECT_TRUE(detached->entries.empty());
    EXPECT_TRUE(detached->children.empty());
}

TEST(OverlayTest, ADismissDuringTheInTransitionReversesFromWhereItIs) {
    OverlayWindow w;
    auto content = boxAt(0, 0, 50, 50);
    auto entry = animatedEntry(content);
    w.overlay->insert(entry);
    w.clock.advanceMs(75);
    w.frame();
    EXPECT_NEAR(content->boxStyle().opacity, 0.5f, 1e-4f);
    EXPECT_NEAR(content->transform().scaleX, 0.975f, 1e-4f);
    entry->dismiss();
    EXPECT_NEAR(entry->startProgress, 0.5f, 1e-4f);
    w.clock.advanceMs(75);  // half of the full duration
    w.frame();
    EXPECT_NEAR(content->boxStyle().opacity, 0.25f, 1e-4f);
    EXPECT_NEAR(content->transform().scaleX, 0.9625f, 1e-4f);
}

TEST(OverlayTest, TransitionKindsMoveAndScaleTheTarget) {
    struct Case {
        int kind;
        float tx, ty, scale;  // at t = 0.25 on a 40 x 20 target
    };
    const Case cases[] = {{kTransitionFade, 0, 0, 1},
                          {kTransitionScale, 0, 0, 0.9625f},
                          {kTransitionSlideFromLeft, -30, 0, 1},
                          {kTransitionSlideFromRight, 30, 0, 1},
                          {kTransitionSlideFromTop, 0, -15, 1},
                          {kTransitionSlideFromBottom, 0, 15, 1},
                          {kTransitionScaleFromBelow, 0, 6, 0.9625f},
                          {kTransitionScaleFromAbove, 0, -6, 0.9625f},
                          {99, 0, 0, 1}};
    for (const Case& c : cases) {
        auto target = boxAt(0, 0, 40, 20);
        target->layout(40, 20);
        auto barrier = std::make_shared<Widget>();
        OverlayEntry entry(target);
        entry.setTransition(target, c.kind, barrier, 100, Easing{});
        entry.progress = 0.25f;
        entry.applyTransition();
        EXPECT_FLOAT_EQ(target->boxStyle().opacity, 0.25f) << c.kind;
        EXPECT_FLOAT_EQ(barrier->boxStyle().opacity, 0.25f) << c.kind;
        EXPECT_FLOAT_EQ(target->transform().translationX, c.tx) << c.kind;
        EXPECT_FLOAT_EQ(target->transform().translationY, c.ty) << c.kind;
        EXPECT_FLOAT_EQ(target->transform().scaleX, c.scale) << c.kind;
    }
}

TEST(OverlayTest, DismissAfterANegativeDelayDismissesAtTheNextTick) {
    OverlayWindow w;
    auto entry = std::make_shared<OverlayEntry>(boxAt(0, 0, 5, 5));
    w.overlay->insert(entry);
    {
        AnimationOwnerScope scope(&w.window, *w.window.options.animations);
        entry->dismissAfter(-5);
    }
    EXPECT_EQ(entry->dismissTimer.durationMs, 0);
    EXPECT_EQ(w.overlay->entries.size(), 2u);
    w.frame();
    EXPECT_EQ(w.overlay->entries.size(), 1u);
}

TEST(OverlayTest, InsertOrderContentAndRebuilds) {
    auto a = std::make_shared<OverlayEntry>(boxAt(0, 0, 5, 5));
    auto b = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    auto stranger = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    auto overlay = Overlay::create({a});
    overlay->insert(b, stranger);  // not in the overlay: on top
    auto c = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    auto d = std::make_shared<OverlayEntry>(OverlayEntry::Builder([] { return std::shared_ptr<Widget>(); }));
    overlay->insertAll({c, d}, a);
    ASSERT_EQ(overlay->entries.size(), 4u);
    EXPECT_EQ(overlay->entries[0], a);
    EXPECT_EQ(overlay->entries[1], c);
    EXPECT_EQ(overlay->entries[2], d);
    EXPECT_EQ(overlay->entries[3], b);
    // Children follow the entries; an entry without content adds none.
    ASSERT_EQ(overlay->children.size(), 3u);
    EXPECT_EQ(overlay->children[1], c->content);
    EXPECT_EQ(overlay->layoutBox().childAt(2), &b->content->layoutBox());

    // Absolute content keeps its offsets; other content fills the overlay.
    overlay->setSize(100, 80);
    overlay->layout(100, 80);
    EXPECT_EQ(a->content->frame().left, 0.0f);
    EXPECT_EQ(a->content->frame().width, 5.0f);
    EXPECT_EQ(b->content->frame().width, 100.0f);
    EXPECT_EQ(b->content->frame().height, 80.0f);
}

TEST(OverlayTest, ARebuiltTreeKeepsTheEntriesInsertedAtRunTime) {
    HeadlessWindow window;
    window.onSizeChanged(200, 100);
    auto base = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    std::shared_ptr<Overlay> built;
    window.setBuildFunction([&](Context&) -> std::shared_ptr<Widget> {
        built = Overlay::create({base});
        return built;
    });
    window.scheduleBuild();
    window.renderFrame(nullptr);
    auto first = built;
    auto x = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    auto y = std::make_shared<OverlayEntry>(std::make_shared<Widget>());
    first->insert(x);
    first->insert(y);
    window.scheduleBuild();
    window.renderFrame(nullptr);
    ASSERT_NE(built, first);
    auto* live = dynamic_cast<Overlay*>(window.root.get());
    ASSERT_NE(live, nullptr);
    ASSERT_EQ(live->entries.size(), 3u);
    EXPECT_EQ(live->entries[1], x);
    EXPECT_EQ(live->entries[2], y);
    EXPECT_EQ(x->owner, live);
}

// Counts recordings: a painter runs only when the key differs from the last one.
class RetainingRecorder : public test::WidgetRecorder {
public:
    void drawRetained(RetainedLayer&, uint64_t key, const std::function<void()>& painter, bool) override {
        if (key != lastKey) {
            ++recordings;
            lastKey = key;
            painter();
        }
    }
    int recordings = 0;
    uint64_t lastKey = 0;
};

TEST(OverlayTest, TheBlurredBackdropIsRecordedAgainOnlyWhenItsInputsChange) {
    auto page = boxAt(0, 0, 50, 50);
    auto top = std::make_shared<OverlayEntry>(boxAt(0, 0, 10, 10));
    auto overlay = Overlay::create({std::make_shared<OverlayEntry>(page)});
    HeadlessWindow window;  // whose theme the backdrop reads
    window.setRootWidget(overlay);
    EXPECT_FALSE(overlay->hasOwnLayer());
    overlay->insert(top);
    top->setBackdropBlur(100);
    EXPECT_EQ(top->backdropBlur, 64.0f);
    top->setBackdropBlur(2);
    EXPECT_TRUE(overlay->hasOwnLayer());
    overlay->setSize(100, 100);
    overlay->layout(100, 100);

    RetainingRecorder canvas;
    overlay->paint(&canvas);
    overlay->paint(&canvas);
    EXPECT_EQ(canvas.recordings, 1) << "nothing changed";
    page->setOpacity(0.5f);  // bumps the page's revision
    overlay->paint(&canvas);
    EXPECT_EQ(canvas.recordings, 2);
    top->setBackdropBlur(3);
    overlay->paint(&canvas);
    EXPECT_EQ(canvas.recordings, 3);
    ++window.theme().changeCounter;
    overlay->paint(&canvas);
    EXPECT_EQ(canvas.recordings, 4);
    overlay->paint(&canvas);
    EXPECT_EQ(canvas.recordings, 4);
    top->setBackdropBlur(std::nanf(""));
    EXPECT_EQ(top->backdropBlur, 0.0f);
}

TEST(OverlayTest, FindsTheOverlayAboveBelowOrAtTheRoot) {
    auto inner = std::make_shared<Widget>();
    auto overlay = Overlay::create({std::make_shared<OverlayEntry>(Stack::create({inner}))});
    auto root = Stack::create({overlay});
    HeadlessWindow window;  // attaching makes the parent links
    auto side = std::make_shared<Widget>();
    auto top = Stack::create({root, side});
    window.setRootWidget(top);
    EXPECT_EQ(findAncestorOverlay(inner.get()), overlay.get());
    EXPECT_EQ(findAncestorOverlay(side.get()), nullptr);
    EXPECT_EQ(findDescendantOverlay(top.get()), overlay.get());
    EXPECT_EQ(findOverlay(side.get()), overlay.get()) << "through the topmost ancestor's subtree";
    auto loose = std::make_shared<Widget>();
    EXPECT_EQ(findOverlay(loose.get()), nullptr);
    EXPECT_EQ(findOverlay(nullptr), nullptr);
}

}  // namespace
}  // namespace lumo
