#include "lumo/widgets/stack.h"

#include <memory>

#include <gtest/gtest.h>

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/padding.h"
#include "lumo/widgets/sized_box.h"

namespace lumo {
namespace {

std::shared_ptr<Widget> box(float w, float h) {
    auto b = std::make_shared<Widget>();
    b->setSize(w, h);
    return b;
}

TEST(StackTest, ChildrenSitAtTheTopLeftUnlessTheyCarryOffsets) {
    auto plain = box(50, 40);
    auto shifted = box(20, 20);
    shifted->setLeft(10);
    auto below = box(20, 20);
    below->setTop(15);
    auto rightAligned = box(20, 20);
    rightAligned->setRight(5);
    auto stack = Stack::create({plain, nullptr, shifted, below, rightAligned});
    EXPECT_EQ(stack->debugName(), "Stack");
    ASSERT_EQ(stack->children.size(), 4u) << "an empty child is skipped";
    stack->setSize(200, 100);
    stack->layout(200, 100);

    struct Expect {
        const std::shared_ptr<Widget>& w;
        float left, top;
    };
    const Expect expects[] = {{plain, 0, 0}, {shifted, 10, 0}, {below, 0, 15}, {rightAligned, 0, 0}};
    for (const Expect& e : expects) {
        EXPECT_EQ(e.w->layoutBox().positionType(), LayoutPosition::Absolute);
        EXPECT_EQ(e.w->frame().left, e.left);
        EXPECT_EQ(e.w->frame().top, e.top);
    }
    EXPECT_EQ(rightAligned->layoutBox().position(LayoutEdge::Right).value, 5.0f) << "left alone";

    // The last child is on top; a removed child is gone from the layout and the hit test.
    EXPECT_EQ(stack->hitTest(15, 5), rightAligned.get());
    stack->removeChild(rightAligned);
    stack->removeChild(shifted);
    stack->layout(200, 100);
    EXPECT_EQ(stack->children.size(), 2u);
    EXPECT_EQ(stack->layoutBox().childCount(), 2u);
    EXPECT_EQ(stack->hitTest(15, 5), plain.get());
    EXPECT_EQ(rightAligned->parent(), nullptr);
}

TEST(PaddingTest, InsetsTheChildOrOnlyTakesSpace) {
    auto content = box(30, 20);
    auto padding = Padding::create({4, 6, 8, 10}, content);
    EXPECT_EQ(padding->debugName(), "Padding");
    auto root = Row::create({padding});
    root->setCrossAxisAlignment(kCrossStart);
    root->layout(300, 300);
    EXPECT_EQ(padding->frame().width, 42.0f);
    EXPECT_EQ(padding->frame().height, 36.0f);
    EXPECT_EQ(content->frame().left, 4.0f);
    EXPECT_EQ(content->frame().top, 6.0f);

    auto empty = Padding::create({5, 5, 5, 5}, nullptr);
    EXPECT_EQ(empty->child(), nullptr);
    auto row = Row::create({empty});
    row->setCrossAxisAlignment(kCrossStart);
    row->layout(300, 300);
    EXPECT_EQ(empty->frame().width, 10.0f);
    EXPECT_EQ(empty->frame().height, 10.0f);
}

TEST(SizedBoxTest, KeepsItsSizeInATightRowAndHoldsItsChild) {
    auto fixed = std::make_shared<SizedBox>(80, 30);
    EXPECT_EQ(fixed->debugName(), "SizedBox");
    auto content = std::make_shared<Widget>();
    content->setFlexGrow(1);
    fixed->setChild(content);
    auto greedy = box(100, 30);
    greedy->layoutBox().setFlexShrink(1);
    auto row = Row::create({fixed, greedy});
    row->setSize(120, 30);
    row->layout(120, 30);
    EXPECT_EQ(fixed->frame().width, 80.0f);
    EXPECT_EQ(fixed->frame().height, 30.0f);
    EXPECT_NEAR(greedy->frame().width, 40.0f, 1e-3f) << "the other child gives way";
    EXPECT_EQ(content->frame().height, 30.0f);
}

}  // namespace
}  // namespace lumo
