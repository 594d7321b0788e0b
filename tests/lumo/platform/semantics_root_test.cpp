// Which part of a window its accessibility tree presents while floating content is open.

#include <gtest/gtest.h>

#include <memory>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/semantics_tree.h"
#include "lumo/widgets/dialog.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/popover.h"
#include "lumo/widgets/stack.h"

namespace lumo {
namespace {

const AnimationOptions kOptions{150, Easing(Curve::easeOutCubic)};

// A page with an anchor and another widget, inside the window's Overlay.
struct PageWindow {
    PageWindow() {
        window.onSizeChanged(600, 400);
        anchor = std::make_shared<Widget>();
        anchor->setPositionAbsolute()->setLeft(100)->setTop(50)->setSize(40, 20);
        other = std::make_shared<Widget>();
        other->setPositionAbsolute()->setLeft(300)->setTop(50)->setSize(40, 20);
        page = Stack::create({anchor, other});
        overlay = Overlay::create({std::make_shared<OverlayEntry>(std::shared_ptr<Widget>(page))});
        window.setRootWidget(overlay);
        frame();
    }
    void frame() { window.renderFrame(nullptr); }
    void settle() {
        clock.advanceMs(150);
        frame();
    }

    test::FakeFrameClock clock;
    HeadlessWindow window;
    std::shared_ptr<Widget> anchor;
    std::shared_ptr<Widget> other;
    std::shared_ptr<Stack> page;
    std::shared_ptr<Overlay> overlay;
};

TEST(SemanticsRoot, WithNothingOpenTheWholeWindowIsPresented) {
    PageWindow w;
    SemanticsTree tree = w.window.updateSemantics();
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->id, w.overlay->id());
    EXPECT_NE(tree.nodeById(w.anchor->id()), nullptr);
    EXPECT_NE(tree.nodeById(w.other->id()), nullptr);
}

TEST(SemanticsRoot, AnOpenPopoverIsTheLastChildOfItsAnchor) {
    PageWindow w;
    auto anchorChild = std::make_shared<Widget>();
    w.anchor->setChild(anchorChild);
    auto content = std::make_shared<Widget>();
    content->setHeight(30);
    auto entry = openPopover(w.anchor, content, 200, kOptions);
    ASSERT_NE(entry, nullptr);
    w.settle();

    SemanticsTree tree = w.window.updateSemantics();
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->id, w.anchor->id());
    EXPECT_EQ(tree.nodeById(w.other->id()), nullptr) << "the rest of the window is not presented";
    ASSERT_EQ(tree.root->children.size(), 2u);
    EXPECT_EQ(tree.root->children[0]->id, anchorChild->id());
    const auto popover = tree.root->children.back();
    EXPECT_EQ(tree.parentOf(popover->id), tree.root);
    EXPECT_NE(tree.nodeById(content->id()), nullptr);

    entry->dismiss();
    w.settle();
    EXPECT_EQ(w.window.updateSemantics().root->id, w.overlay->id());
}

TEST(SemanticsRoot, AnOpenDialogIsPresentedAlone) {
    PageWindow w;
    std::shared_ptr<Widget> body;
    auto entry = showDialog(w.anchor.get(), [&] {
        body = std::make_shared<Widget>();
        body->setSize(80, 40);
        return Dialog::create(body);
    });
    ASSERT_NE(entry, nullptr);
    w.settle();

    SemanticsTree tree = w.window.updateSemantics();
    ASSERT_NE(tree.root, nullptr);
    EXPECT_NE(tree.nodeById(body->id()), nullptr);
    EXPECT_EQ(tree.nodeById(w.anchor->id()), nullptr);
    EXPECT_EQ(tree.nodeById(w.other->id()), nullptr);
    EXPECT_EQ(tree.nodeById(w.overlay->id()), nullptr);
}

}  // namespace
}  // namespace lumo
