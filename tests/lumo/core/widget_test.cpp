#include "lumo/core/widget.h"

#include <gtest/gtest.h>

#include <cmath>

#include "lumo/core/multi_child_widget.h"
#include "lumo/core/test_window.h"
#include "lumo/core/theme.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

// Created during static initialisation, before any test makes a widget.
const uint64_t firstWidgetId = std::make_shared<Widget>()->id();

TEST(WidgetIdentity, IdsStartAtOneAndAreConsecutive) {
    EXPECT_EQ(firstWidgetId, 1u);
    auto a = std::make_shared<Widget>();
    auto b = std::make_shared<Widget>();
    EXPECT_EQ(b->id(), a->id() + 1);
}

TEST(WidgetIdentity, KeyHashIsDjb2OverSignedBytes) {
    struct Case {
        std::string text;
        uint64_t hash;
    };
    const Case cases[] = {
        {"", 5381},
        {"a", 5381ull * 33 + 'a'},
        {"ab", (5381ull * 33 + 'a') * 33 + 'b'},
        // A byte above 0x7F is taken as a negative value.
        {"\xC3", 5381ull * 33 - 61},
    };
    for (const auto& c : cases) {
        auto w = std::make_shared<Widget>();
        w->setKey(c.text);
        EXPECT_EQ(w->key().hash, c.hash) << c.text;
        EXPECT_EQ(w->key().text, c.text);
    }
}

TEST(WidgetStyle, FlexSetsGrowAndShrinkWhileFlexGrowLeavesShrinkAtZero) {
    auto flex = std::make_shared<Widget>();
    flex->setFlex(2);
    EXPECT_EQ(flex->layoutBox().flexGrow(), 2.0f);
    EXPECT_EQ(flex->layoutBox().flexShrink(), 1.0f);

    auto grow = std::make_shared<Widget>();
    grow->setFlexGrow(2);
    EXPECT_EQ(grow->layoutBox().flexGrow(), 2.0f);
    EXPECT_EQ(grow->layoutBox().flexShrink(), 0.0f);
}

TEST(WidgetStyle, NonFiniteLengthsBecomeUndefined) {
    auto w = std::make_shared<Widget>();
    w->setSize(NAN, INFINITY);
    EXPECT_EQ(w->layoutBox().width().unit, LayoutUnit::Undefined);
    EXPECT_EQ(w->layoutBox().height().unit, LayoutUnit::Undefined);
}

TEST(WidgetStyle, LayoutSettersMarkLayoutAndAppearanceSettersOnlyRepaint) {
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    parent->layout(100, 100);
    ASSERT_FALSE(parent->needsLayout());

    const uint64_t paintBefore = child->paintVersion();
    const uint64_t parentRevision = parent->subtreeRevision();
    child->setBackgroundColor({1, 0, 0, 1});
    EXPECT_EQ(child->paintVersion(), paintBefore + 1);
    EXPECT_GT(parent->subtreeRevision(), parentRevision);
    EXPECT_FALSE(parent->needsLayout());

    child->setWidth(10);
    EXPECT_TRUE(parent->needsLayout());
    EXPECT_TRUE(child->needsLayout());
}

TEST(WidgetStyle, TransparentShadowWithoutGeometryIsIgnored) {
    auto w = std::make_shared<Widget>();
    const uint64_t paint = w->paintVersion();
    const uint64_t rev = w->subtreeRevision();
    w->addShadow({{0, 0, 0, 0}, 0, 0, 0, 0});
    EXPECT_TRUE(w->boxStyle().decoration.shadows.empty());
    EXPECT_EQ(w->paintVersion(), paint);
    EXPECT_EQ(w->subtreeRevision(), rev);

    w->addShadow({{0, 0, 0, 0}, 4, 0, 0, 0});
    EXPECT_EQ(w->boxStyle().decoration.shadows.size(), 1u);
    EXPECT_EQ(w->paintVersion(), paint + 1);
}

TEST(WidgetStyle, ExplicitColourClearsBackgroundRole) {
    auto w = std::make_shared<Widget>();
    w->setBackgroundRole(kRoleSurface)->setBackgroundColor({1, 0, 0, 1});
    EXPECT_FALSE(w->boxStyle().backgroundRole.has_value());
    w->setBackgroundRole(kRoleSurface);
    EXPECT_EQ(w->boxStyle().backgroundRole, kRoleSurface);
}

TEST(WidgetTree, SetChildLinksParentYogaAndWindow) {
    test::TestWindow window;
    auto parent = std::make_shared<Widget>();
    parent->attach(&window);
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    EXPECT_EQ(child->parent(), parent);
    EXPECT_EQ(child->window(), &window);
    ASSERT_EQ(parent->layoutBox().childCount(), 1u);
    EXPECT_EQ(parent->layoutBox().childAt(0), &child->layoutBox());

    auto replacement = std::make_shared<Widget>();
    parent->setChild(replacement);
    EXPECT_EQ(child->parent(), nullptr);
    EXPECT_EQ(child->window(), nullptr);
    EXPECT_EQ(child->layoutBox().parentBox(), nullptr);
    EXPECT_EQ(parent->layoutBox().childAt(0), &replacement->layoutBox());
    parent->attach(nullptr);
}

TEST(WidgetTree, SettingTheSameChildAgainChangesNothing) {
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    const uint64_t rev = parent->subtreeRevision();
    const uint64_t sem = parent->semanticsRevision();
    const uint64_t paint = parent->paintVersion();
    parent->setChild(child);
    EXPECT_EQ(parent->subtreeRevision(), rev);
    EXPECT_EQ(parent->semanticsRevision(), sem);
    EXPECT_EQ(parent->paintVersion(), paint);
}

TEST(WidgetTree, RemoveFromParentEmptiesTheParentsSlot) {
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    child->removeFromParent();
    EXPECT_EQ(parent->child(), nullptr);
}

TEST(WidgetTree, RepaintRequestsReachTheWindowOnlyWhenAttached) {
    test::TestWindow window;
    auto w = std::make_shared<Widget>();
    const uint64_t before = window.repaintRequests;
    w->setOpacity(0.5f);
    EXPECT_EQ(window.repaintRequests, before);
    w->attach(&window);
    w->setOpacity(0.4f);
    EXPECT_EQ(window.repaintRequests, before + 1);
    EXPECT_TRUE(window.widgetDirty);
    w->attach(nullptr);
}

TEST(WidgetLayout, SecondLayoutWithNothingChangedDoesNothing) {
    auto root = std::make_shared<Widget>();
    root->setSize(100, 50);
    root->layout(800, 600);
    EXPECT_EQ(root->frame().width, 100.0f);
    root->setFrame(
        {root->frame().left, root->frame().top, 7, root->frame().height});  // a recomputation would overwrite this
    root->layout(800, 600);
    EXPECT_EQ(root->frame().width, 7.0f);
    root->layout(801, 600);
    EXPECT_EQ(root->frame().width, 100.0f);
}

TEST(WidgetLayout, OnlyARootComputes) {
    auto root = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    root->setChild(child);
    child->setSize(40, 40);
    child->layout(500, 500);
    EXPECT_EQ(WidgetTestApi(*child).lastLayoutWidth(), 500.0f);
    EXPECT_FALSE(child->needsLayout());
    EXPECT_EQ(child->frame().width, 0.0f);
    root->layout(200, 200);
    EXPECT_EQ(child->frame().width, 40.0f);
}

TEST(WidgetTransform, RotationIsAboutTheBoxCentre) {
    auto w = std::make_shared<Widget>();
    w->setPositionAbsolute()->setLeft(10)->setTop(10)->setSize(100, 50);
    w->setRotation(90);
    w->layout(800, 600);
    const Point p = w->localToGlobal({0, 0});
    EXPECT_NEAR(p.x, 85.0f, 1e-3);
    EXPECT_NEAR(p.y, -15.0f, 1e-3);
    const Point back = w->globalToLocal(p);
    EXPECT_NEAR(back.x, 0.0f, 1e-3);
    EXPECT_NEAR(back.y, 0.0f, 1e-3);
}

TEST(WidgetTransform, ScaleActsBeforeTranslation) {
    auto w = std::make_shared<Widget>();
    w->setSize(100, 50);
    w->setScale(2);
    w->setTranslation(5, 0);
    w->layout(800, 600);
    // Scaled about the centre (50, 25): local (0, 0) lands at (-50, -25), then moved by (5, 0).
    const Point p = w->localToGlobal({0, 0});
    EXPECT_FLOAT_EQ(p.x, -45.0f);
    EXPECT_FLOAT_EQ(p.y, -25.0f);
}

TEST(WidgetDebug, DumpOfAFreshWidget) {
    auto w = std::make_shared<Widget>();
    EXPECT_EQ(w->debugDescription(1), "  [Widget] pos:(0.0, 0.0) global:(0.0, 0.0) size:(0.0x0.0) visible:yes");
}

TEST(WidgetDebug, DumpNestsTheSingleChild) {
    auto w = std::make_shared<Widget>();
    auto c = std::make_shared<Widget>();
    w->setChild(c);
    c->setSize(10, 20);
    c->setVisible(false);
    w->layout(100, 100);
    EXPECT_EQ(w->debugDescription(0),
              "[Widget] pos:(0.0, 0.0) global:(0.0, 0.0) size:(100.0x100.0) visible:yes\n"
              "  [Widget] pos:(0.0, 0.0) global:(0.0, 0.0) size:(0.0x0.0) visible:no");
}

TEST(WidgetVisibility, HidingClearsFocusInsideAndHidingAgainMarksNothing) {
    test::TestWindow window;
    auto root = std::make_shared<Widget>();
    auto inner = std::make_shared<Widget>();
    root->setChild(inner);
    root->attach(&window);
    inner->setFocusable(true);
    inner->requestFocus();
    ASSERT_EQ(window.focusManager.focusedWidget(), inner.get());

    root->setVisible(false);
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
    root->layout(10, 10);
    ASSERT_FALSE(root->needsLayout());
    root->setVisible(false);
    EXPECT_FALSE(root->needsLayout());
    root->attach(nullptr);
}

TEST(WidgetVisibility, DisablingClearsFocusInside) {
    test::TestWindow window;
    auto root = std::make_shared<Widget>();
    root->attach(&window);
    root->setFocusable(true);
    root->requestFocus();
    ASSERT_TRUE(root->hasFocus());
    root->setEnabled(false);
    EXPECT_FALSE(root->hasFocus());
    root->attach(nullptr);
}

TEST(WidgetVisibility, HidingFromAssistiveTechnologyTellsTheAncestors) {
    auto parent = std::make_shared<Widget>();
    auto child = std::make_shared<Widget>();
    parent->setChild(child);
    const uint64_t before = parent->semanticsRevision();
    child->setSemanticsHidden(true);
    EXPECT_TRUE(child->semanticsRecord().hidden);
    EXPECT_GT(parent->semanticsRevision(), before);
}

TEST(WidgetLayout, DirectionIsInheritedAndAChangeLaysTheTreeOutAgain) {
    test::TestWindow window;
    auto item = std::make_shared<Widget>();
    item->setSize(40, 10);
    auto row = Row::create({item});
    row->attach(&window);
    row->layout(100, 10);
    EXPECT_EQ(item->layoutDirection(), 0);
    EXPECT_EQ(item->frame().left, 0.0f);

    const uint64_t requests = window.repaintRequests;
    row->setLayoutDirection(1);
    EXPECT_EQ(item->layoutDirection(), 1);
    EXPECT_GT(window.repaintRequests, requests);
    row->layout(100, 10);  // the same size: only the change makes it compute again
    EXPECT_EQ(item->frame().left, 60.0f);

    const uint64_t paint = row->paintVersion();
    row->setLayoutDirection(1);
    EXPECT_EQ(row->paintVersion(), paint) << "the same direction again marks nothing";
    item->setLayoutDirection(0);
    EXPECT_EQ(item->layoutDirection(), 0) << "a widget's own direction wins over its parent's";
    row->attach(nullptr);
}

TEST(WidgetLayout, MeasureFunctionAsksIntrinsicSize) {
    struct Measured : Widget {
        Measured() { layoutBox().setMeasureFunc(widgetMeasureFunc); }
        Size intrinsicSize(float maxWidth, float maxHeight) override {
            seen = {maxWidth, maxHeight};
            return {30, 12};
        }
        Size seen;
    };
    auto row = Row::create({});
    auto m = std::make_shared<Measured>();
    row->addChild(m);
    row->layout(NAN, NAN);
    EXPECT_EQ(m->frame().width, 30.0f);
    EXPECT_EQ(m->frame().height, 12.0f);
    EXPECT_EQ(m->seen.width, 10000.0f);
}

}  // namespace
}  // namespace lumo
