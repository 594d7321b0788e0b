#include "lumo/core/scroll_controller.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/reveal.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/list_view.h"

namespace lumo {
namespace {

// A page: one 200 x 100 list of 100 rows of 48 that uses the given controller.
struct Page {
    std::shared_ptr<ListView> list;
    std::shared_ptr<Column> root;

    explicit Page(const std::shared_ptr<ScrollController>& controller) {
        list = ListView::create(100, [](int) { return std::make_shared<Widget>(); });
        list->setSize(200, 100);
        list->setController(controller);
        root = Column::create({list});
    }
};

void frames(HeadlessWindow& window) {
    for (int i = 0; i < 3; ++i)
        window.pipelineOwner.beginFrame(800, 600);
}

TEST(ScrollController, RejectsOffsetsThatAreNotFinite) {
    for (float bad : {NAN, INFINITY, -INFINITY}) {
        try {
            ScrollController c(bad);
            ADD_FAILURE() << bad;
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(), "Invalid scroll offset");
        }
        ScrollController c(10);
        EXPECT_THROW(c.jumpTo(bad), std::invalid_argument);
        EXPECT_EQ(c.pendingOffset(), 10.0f);
    }
    EXPECT_EQ(ScrollController(-5).pendingOffset(), 0.0f);
}

TEST(ScrollController, ANegativeJumpWhileDetachedOpensAtTheTop) {
    auto controller = std::make_shared<ScrollController>(200);
    controller->jumpTo(-50);
    EXPECT_TRUE(controller->hasPendingOffset());
    EXPECT_EQ(controller->pendingOffset(), 0.0f);
    HeadlessWindow window;
    Page page(controller);
    window.setRootWidget(page.root);
    frames(window);
    EXPECT_EQ(page.list->offset, 0.0f);
    EXPECT_EQ(page.list->firstIndex, 0);
}

TEST(ScrollController, AJumpBeforeTheFirstLayoutWaitsForTheMetrics) {
    auto controller = std::make_shared<ScrollController>();
    Page page(controller);
    HeadlessWindow window;
    page.list->onMount();  // attached, not yet laid out
    EXPECT_EQ(controller->attachedView(), page.list.get());
    controller->jumpTo(300);
    EXPECT_EQ(page.list->offset, 0.0f);
    EXPECT_TRUE(controller->hasPendingOffset());
    page.list->onUnmount();
    window.setRootWidget(page.root);
    frames(window);
    EXPECT_EQ(page.list->offset, 300.0f);
    EXPECT_EQ(controller->offset(), 300.0f);
    EXPECT_FALSE(controller->hasPendingOffset());

    controller->jumpTo(1e9f);  // with metrics: applied at once, clamped by the list
    EXPECT_EQ(page.list->offset, 4700.0f);
}

TEST(ScrollController, ARebuiltPageReopensAtItsOffset) {
    auto controller = std::make_shared<ScrollController>();
    HeadlessWindow window;
    Page first(controller);
    window.setRootWidget(first.root);
    frames(window);
    first.list->setScrollOffset(960);
    frames(window);
    window.setRootWidget(std::make_shared<Widget>());  // another page
    EXPECT_EQ(controller->attachedView(), nullptr);
    EXPECT_EQ(controller->pendingOffset(), 960.0f);

    Page again(controller);
    window.setRootWidget(again.root);
    frames(window);
    EXPECT_EQ(again.list->offset, 960.0f);
    EXPECT_EQ(again.list->firstIndex, 20);
}

TEST(ScrollController, NotifiesOnlyChangesInOrderAndSkipsRemovedListeners) {
    auto controller = std::make_shared<ScrollController>();
    HeadlessWindow window;
    Page page(controller);
    std::vector<std::string> calls;
    uint64_t third = 0;
    controller->addListener([&](const ScrollMetrics& m) {
        calls.push_back("first " + std::to_string(static_cast<int>(m.offset)));
        controller->removeListener(third);
    });
    controller->addListener(
        [&](const ScrollMetrics& m) { calls.push_back("second " + std::to_string(static_cast<int>(m.maxOffset))); });
    third = controller->addListener([&](const ScrollMetrics&) { calls.push_back("third"); });
    window.setRootWidget(page.root);
    frames(window);
    EXPECT_EQ(calls, (std::vector<std::string>{"first 0", "second 4700"}));
    frames(window);
    page.list->afterLayout();
    EXPECT_EQ(calls.size(), 2u) << "unchanged metrics notify no one";
    page.list->setScrollOffset(48);
    frames(window);
    EXPECT_EQ(calls.back(), "second 4700");
    EXPECT_EQ(calls[calls.size() - 2], "first 48");
}

TEST(ScrollController, RefusesASecondViewAndOtherWidgets) {
    auto controller = std::make_shared<ScrollController>();
    HeadlessWindow window;
    Page page(controller);
    window.setRootWidget(page.root);
    auto plain = std::make_shared<Widget>();
    try {
        controller->attach(plain);
        ADD_FAILURE();
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "ScrollController requires SingleChildScrollView or ListView");
    }
    try {
        controller->attach(SingleChildScrollView::create(nullptr));
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "ScrollController already has an attached widget");
    }
    EXPECT_EQ(controller->attachedView(), page.list.get());
    controller->attach(page.list);  // the same view again is fine
}

TEST(ScrollController, PublishesTheOffsetAsANamedValue) {
    auto controller = std::make_shared<ScrollController>(96);
    auto table = std::make_shared<Context::NamedValues>();
    controller->publishOffset(table, "page.scroll");
    HeadlessWindow window;
    Page page(controller);
    window.setRootWidget(page.root);
    frames(window);
    const std::any* value = table->find("page.scroll");
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(std::any_cast<float>(*value), 96.0f);
}

TEST(ScrollIntoView, AlignsEvenAVisibleRectangleAndIgnoresHiddenWidgets) {
    HeadlessWindow window;
    auto list = ListView::create(100, [](int) {
        auto row = std::make_shared<Widget>();
        row->setChild(std::make_shared<Widget>());
        row->child()->setSize(50, 20);
        return row;
    });
    list->setSize(200, 100);
    window.setRootWidget(Column::create({list}));
    frames(window);
    Widget* row1 = list->rows[1].get();  // 48..96: already in view
    EXPECT_TRUE(scrollIntoView(row1, {0, 0, 200, 48}, true));
    EXPECT_FLOAT_EQ(list->offset, 48.0f);
    EXPECT_FLOAT_EQ(row1->transform().translationY, 0.0f) << "rows move at once";
    EXPECT_FALSE(scrollIntoView(row1, {0, 0, 200, 48}, true)) << "already at the top";
    EXPECT_TRUE(scrollIntoView(row1, {0, 0, 200, 48}, false));
    EXPECT_FLOAT_EQ(list->offset, 0.0f);  // its bottom at the viewport's end: clamped at 0

    row1->setPaintVisible(false);
    EXPECT_FALSE(scrollIntoView(row1->child().get(), {0, 0, 50, 20}, true));
    EXPECT_FLOAT_EQ(list->offset, 0.0f);
}

TEST(ScrollIntoView, MapsThroughAListInsideAScrollView) {
    HeadlessWindow window;
    auto list = ListView::create(100, [](int) { return std::make_shared<Widget>(); });
    list->setSize(200, 100);
    auto spacer = std::make_shared<Widget>();
    spacer->setSize(200, 300);
    auto view = SingleChildScrollView::create(Column::create({spacer, list}));
    view->setSize(200, 150);
    window.setRootWidget(view);
    frames(window);
    EXPECT_TRUE(scrollIntoView(list->rows[1].get(), {0, 0, 200, 48}, true));
    EXPECT_FLOAT_EQ(list->offset, 48.0f);
    EXPECT_FLOAT_EQ(view->offset, 250.0f);  // the row now at 300 in the content, clamped to the maximum
}

TEST(WidgetTree, IsAncestorAndRectMapping) {
    auto outer = Column::create({});
    auto inner = std::make_shared<Widget>();
    inner->setSize(40, 40);
    auto spacer = std::make_shared<Widget>();
    spacer->setSize(10, 30);
    outer->addChild(spacer);
    outer->addChild(inner);
    outer->layout(100, 100);
    inner->setScale(2);
    EXPECT_TRUE(isAncestorWidget(outer.get(), inner.get()));
    EXPECT_FALSE(isAncestorWidget(inner.get(), inner.get()));
    EXPECT_FALSE(isAncestorWidget(outer.get(), nullptr));
    // Scaled by 2 about its centre (20, 20): (0, 0)..(10, 10) lands at -20..0 from the box origin (0, 30).
    EXPECT_EQ(mapRectBetweenWidgets(outer.get(), inner.get(), {0, 0, 10, 10}), (Rect{-20, 10, 0, 30}));
}

}  // namespace
}  // namespace lumo
