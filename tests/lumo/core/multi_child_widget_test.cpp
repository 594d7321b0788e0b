#include "lumo/core/multi_child_widget.h"

#include <gtest/gtest.h>

#include "lumo/core/recording_canvas.h"
#include "lumo/core/test_window.h"

namespace lumo {
namespace {

std::shared_ptr<Widget> box(float w, float h) {
    auto b = std::make_shared<Widget>();
    b->setSize(w, h);
    return b;
}

std::vector<Widget*> order(const MultiChildWidget& m) {
    std::vector<Widget*> out;
    for (const auto& c : m.children)
        out.push_back(c.get());
    return out;
}

std::vector<const LayoutBox*> yogaOrder(const MultiChildWidget& m) {
    std::vector<const LayoutBox*> out;
    for (size_t i = 0; i < m.layoutBox().childCount(); ++i)
        out.push_back(m.layoutBox().childAt(i));
    return out;
}

std::vector<const LayoutBox*> nodesOf(std::initializer_list<Widget*> ws) {
    std::vector<const LayoutBox*> out;
    for (Widget* w : ws)
        out.push_back(&w->layoutBox());
    return out;
}

TEST(MultiChildWidget, ChildListAndYogaListMoveTogether) {
    auto a = box(1, 1), b = box(1, 1), c = box(1, 1), d = box(1, 1);
    auto row = Row::create({a, b, c});
    EXPECT_EQ(row->debugName(), "Row");
    EXPECT_EQ(order(*row), (std::vector<Widget*>{a.get(), b.get(), c.get()}));
    EXPECT_EQ(yogaOrder(*row), nodesOf({a.get(), b.get(), c.get()}));
    for (auto* w : {a.get(), b.get(), c.get()})
        EXPECT_EQ(w->parent(), row);

    row->insertChild(d);
    EXPECT_EQ(order(*row), (std::vector<Widget*>{d.get(), a.get(), b.get(), c.get()}));
    EXPECT_EQ(yogaOrder(*row), nodesOf({d.get(), a.get(), b.get(), c.get()}));

    row->addChild(a);  // re-adding moves it to the end
    EXPECT_EQ(order(*row), (std::vector<Widget*>{d.get(), b.get(), c.get(), a.get()}));
    EXPECT_EQ(yogaOrder(*row), nodesOf({d.get(), b.get(), c.get(), a.get()}));
}

TEST(MultiChildWidget, AddingTakesTheChildFromItsFormerParent) {
    auto a = box(1, 1);
    auto first = Row::create({a});
    auto second = Column::create({});
    second->addChild(a);
    EXPECT_TRUE(first->children.empty());
    EXPECT_EQ(first->layoutBox().childCount(), 0u);
    EXPECT_EQ(a->parent(), second);
}

TEST(MultiChildWidget, RemovingDetachesAndKeepsTheOthersInOrder) {
    test::TestWindow window;
    auto a = box(1, 1), b = box(1, 1), c = box(1, 1);
    auto row = Row::create({a, b, c});
    row->attach(&window);
    ASSERT_EQ(b->window(), &window);

    const uint64_t rev = row->subtreeRevision();
    row->removeChild(box(1, 1));  // not a child: nothing changes
    EXPECT_EQ(row->subtreeRevision(), rev);

    row->removeChild(b);
    EXPECT_EQ(order(*row), (std::vector<Widget*>{a.get(), c.get()}));
    EXPECT_EQ(yogaOrder(*row), nodesOf({a.get(), c.get()}));
    EXPECT_EQ(b->window(), nullptr);
    EXPECT_EQ(b->parent(), nullptr);

    row->removeAllChildren();
    EXPECT_TRUE(row->children.empty());
    EXPECT_EQ(a->window(), nullptr);
    EXPECT_EQ(row->layoutBox().childCount(), 0u);
    row->attach(nullptr);
}

TEST(MultiChildWidget, AttachRepairsParentsOfChildrenAddedBeforeOwnership) {
    test::TestWindow window;
    MultiChildWidget* raw = new MultiChildWidget();
    auto a = box(1, 1);
    raw->addChild(a);  // not owned yet: the parent link stays empty
    EXPECT_EQ(a->parent(), nullptr);
    std::shared_ptr<MultiChildWidget> owned(raw);
    owned->attach(&window);
    EXPECT_EQ(a->parent(), owned);
    EXPECT_EQ(a->window(), &window);
    owned->attach(nullptr);
}

TEST(RowColumnLayout, SpacingSeparatesNeighboursOnly) {
    struct Case {
        bool row;
        std::vector<float> expected;  // main-axis positions
    };
    for (const Case& c : {Case{true, {0, 38, 76}}, Case{false, {0, 38, 76}}}) {
        std::shared_ptr<MultiChildWidget> parent;
        if (c.row) {
            auto r = Row::create({box(30, 30), box(30, 30), box(30, 30)});
            r->setSpacing(8);
            parent = r;
        } else {
            auto col = Column::create({box(30, 30), box(30, 30), box(30, 30)});
            col->setSpacing(8);
            parent = col;
        }
        parent->layout(400, 400);
        for (size_t i = 0; i < 3; ++i) {
            const float pos = c.row ? parent->children[i]->frame().left : parent->children[i]->frame().top;
            EXPECT_EQ(pos, c.expected[i]) << (c.row ? "row " : "column ") << i;
        }
    }
}

TEST(RowColumnLayout, DefaultCrossAxisAlignment) {
    auto row = Row::create({box(30, 20)});
    row->setSize(200, 100);
    row->layout(400, 400);
    EXPECT_EQ(row->children[0]->frame().top, 40.0f);  // centred across the row's height

    auto child = std::make_shared<Widget>();
    child->setHeight(20);
    auto column = Column::create({child});
    column->setSize(200, 100);
    column->layout(400, 400);
    EXPECT_EQ(child->frame().width, 200.0f);  // stretched to the column's width
}

TEST(RowColumnLayout, RowCrossAxisAlignments) {
    struct Case {
        int alignment;
        float top;
        float height;
    };
    const Case cases[] = {{kCrossStart, 0, 20}, {kCrossEnd, 80, 20}, {kCrossCenter, 40, 20}, {99, 0, 20}};
    for (const auto& c : cases) {
        auto row = Row::create({box(30, 20)});
        row->setSize(200, 100);
        row->setCrossAxisAlignment(c.alignment);
        row->layout(400, 400);
        EXPECT_EQ(row->children[0]->frame().top, c.top) << c.alignment;
        EXPECT_EQ(row->children[0]->frame().height, c.height) << c.alignment;
    }
    auto stretchChild = std::make_shared<Widget>();
    stretchChild->setWidth(30);
    auto row = Row::create({stretchChild});
    row->setSize(200, 100);
    row->setCrossAxisAlignment(kCrossStretch);
    row->layout(400, 400);
    EXPECT_EQ(stretchChild->frame().height, 100.0f);
}

TEST(RowColumnLayout, LayoutSettersOfRowsRequestAFrame) {
    test::TestWindow window;
    auto row = Row::create({box(10, 10), box(10, 10)});
    row->attach(&window);
    row->layout(100, 100);
    ASSERT_FALSE(row->needsLayout());

    using Setter = void (*)(Row&);
    const Setter setters[] = {
        [](Row& r) { r.setSpacing(4); },
        [](Row& r) { r.setCrossAxisAlignment(kCrossEnd); },
        [](Row& r) { r.setFlexDirection(kFlexColumn); },
    };
    for (Setter s : setters) {
        row->layout(100, 100);
        const uint64_t requests = window.repaintRequests;
        s(*row);
        EXPECT_TRUE(row->needsLayout());
        EXPECT_GT(window.repaintRequests, requests);
    }
    row->attach(nullptr);
}

TEST(RowColumnLayout, FlexDirectionMapsTheToolkitNumbering) {
    struct Case {
        int direction;
        int applied;
    };
    const Case cases[] = {{kFlexRow, kFlexRow},
                          {kFlexColumn, kFlexColumn},
                          {kFlexRowReverse, kFlexRowReverse},
                          {kFlexColumnReverse, kFlexColumnReverse},
                          {17, kFlexColumn}};
    for (const auto& c : cases) {
        LayoutBox box(nullptr);
        box.setFlexDirection(c.direction);
        EXPECT_EQ(box.flexDirection(), c.applied) << c.direction;
    }
}

TEST(MultiChildWidget, LaterChildIsHitFirstAndPaintedOnTop) {
    auto under = box(50, 50), over = box(50, 50);
    under->setPositionAbsolute();
    over->setPositionAbsolute()->setLeft(25);
    under->setBackgroundColor({1, 0, 0, 1});
    over->setBackgroundColor({0, 0, 1, 1});
    auto parent = std::make_shared<MultiChildWidget>();
    parent->addChild(under);
    parent->addChild(over);
    parent->layout(200, 200);
    EXPECT_EQ(parent->hitTest(30, 10), over.get());
    EXPECT_EQ(parent->hitTest(10, 10), under.get());
    EXPECT_EQ(parent->hitTest(190, 190), parent.get());

    test::RecordingCanvas canvas;
    parent->paint(&canvas);
    const auto rects = canvas.opsNamed("drawRect");
    ASSERT_EQ(rects.size(), 2u);
    EXPECT_EQ(rects[0].paint.color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(rects[1].paint.color, (Color{0, 0, 1, 1}));
}

TEST(MultiChildWidget, DebugDumpListsChildren) {
    auto row = Row::create({box(10, 10), box(20, 10)});
    row->layout(100, 50);
    EXPECT_EQ(row->debugDescription(0),
              "[Row] (Multi) pos:(0.0, 0.0) global:(0.0, 0.0) size:(100.0x50.0) children:2\n"
              "  [Widget] pos:(0.0, 20.0) global:(0.0, 20.0) size:(10.0x10.0) visible:yes\n"
              "  [Widget] pos:(10.0, 20.0) global:(10.0, 20.0) size:(20.0x10.0) visible:yes");
}

}  // namespace
}  // namespace lumo
