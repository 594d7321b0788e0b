#include "lumo/core/focus_manager.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"

namespace lumo {
namespace {

struct Recorder : Widget {
    explicit Recorder(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) { setSize(20, 20); }
    void onEvent(Event& e) override {
        log->push_back(name + ":" + std::to_string(e.type));
        Widget::onEvent(e);
    }
    std::string name;
    std::vector<std::string>* log;
};

std::shared_ptr<Widget> stop(int tabIndex = 0) {
    auto w = std::make_shared<Widget>();
    w->setSize(20, 20)->setFocusable(true);
    w->setTabIndex(tabIndex);
    return w;
}

TEST(FocusTraversal, TabOrderWrapsBothWays) {
    HeadlessWindow window;
    auto a = stop(), b = stop(), c = stop();
    window.setRootWidget(Column::create({a, b, c}));
    FocusManager& fm = window.focusManager;
    struct Step {
        bool forward;
        Widget* expected;
    };
    const Step steps[] = {{true, a.get()}, {true, b.get()},  {true, c.get()},
                          {true, a.get()}, {false, c.get()}, {false, b.get()}};
    for (const auto& s : steps) {
        fm.moveFocus(window.root.get(), s.forward);
        EXPECT_EQ(fm.focusedWidget(), s.expected);
    }
    fm.requestFocus(nullptr);
    fm.moveFocus(window.root.get(), false);
    EXPECT_EQ(fm.focusedWidget(), c.get());
}

TEST(FocusTraversal, TabIndexOrdersStopsAndNegativeSkips) {
    HeadlessWindow window;
    auto one = stop(1), zero = stop(0), skipped = stop(-1), zero2 = stop(0);
    window.setRootWidget(Column::create({one, zero, skipped, zero2}));
    FocusManager& fm = window.focusManager;
    std::vector<Widget*> order;
    for (int i = 0; i < 4; ++i) {
        fm.moveFocus(window.root.get(), true);
        order.push_back(fm.focusedWidget());
    }
    EXPECT_EQ(order, (std::vector<Widget*>{zero.get(), zero2.get(), one.get(), zero.get()}));
    // Still focusable by a press.
    window.dispatchMouseDown(5, 45, kButtonPrimary, 0);
    EXPECT_EQ(fm.focusedWidget(), skipped.get());
}

struct List : Widget, FocusListStop {
    size_t focusItemCount() const override { return items; }
    void focusEdgeItem(bool forward) override { edges.push_back(forward); }
    size_t items = 0;
    std::vector<bool> edges;
};

TEST(FocusTraversal, ListIsOneStopOnlyWithItems) {
    HeadlessWindow window;
    auto before = stop(), after = stop();
    auto list = std::make_shared<List>();
    list->setSize(20, 20);
    list->setChild(stop());  // an item inside the list
    window.setRootWidget(Column::create({before, list, after}));
    FocusManager& fm = window.focusManager;
    fm.requestFocus(before.get());
    fm.moveFocus(window.root.get(), true);
    EXPECT_EQ(fm.focusedWidget(), after.get());  // empty list: no stop
    list->items = 3;
    fm.requestFocus(before.get());
    fm.moveFocus(window.root.get(), true);
    EXPECT_EQ(list->edges, (std::vector<bool>{true}));
    fm.requestFocus(list->child().get());  // Tab from an item moves past the whole list
    fm.moveFocus(window.root.get(), true);
    EXPECT_EQ(fm.focusedWidget(), after.get());
}

TEST(FocusRequests, RefusedOutsideScopeOrUnderHiddenWidgets) {
    HeadlessWindow window;
    std::vector<std::string> log;
    auto outside = std::make_shared<Recorder>("outside", &log);
    outside->setFocusable(true);
    auto hiddenParent = std::make_shared<Widget>();
    auto underHidden = std::make_shared<Recorder>("hidden", &log);
    hiddenParent->setChild(underHidden);
    hiddenParent->setPaintVisible(false);
    window.setRootWidget(Column::create({outside, hiddenParent}));
    FocusManager& fm = window.focusManager;
    fm.requestFocus(underHidden.get());
    EXPECT_EQ(fm.focusedWidget(), nullptr);
    fm.requestFocus(outside.get());
    log.clear();
    fm.requestFocus(outside.get());
    EXPECT_TRUE(log.empty());  // already focused: nothing sent
    fm.windowActive = false;
    fm.requestFocus(nullptr);
    EXPECT_TRUE(log.empty());  // inactive window: focus moves silently
}

TEST(FocusScopes, ScopeTakesAndRestoresFocusInOrder) {
    HeadlessWindow window;
    auto base = stop();
    auto root = Column::create({base});
    window.setRootWidget(root);
    FocusManager& fm = window.focusManager;
    fm.requestFocus(base.get());

    auto field1 = stop();
    auto outer = FocusScope::create(Column::create({field1}));
    root->addChild(outer);
    EXPECT_EQ(fm.focusedWidget(), field1.get());
    fm.requestFocus(base.get());  // outside the active scope: refused
    EXPECT_EQ(fm.focusedWidget(), field1.get());

    auto field2 = stop();
    auto inner = FocusScope::create(Column::create({field2}));
    root->addChild(inner);
    EXPECT_EQ(fm.focusedWidget(), field2.get());

    // Closing the outer first hands its restore target to the inner one.
    root->removeChild(outer);
    EXPECT_EQ(fm.focusedWidget(), field2.get());
    root->removeChild(inner);
    EXPECT_EQ(fm.focusedWidget(), base.get());
    EXPECT_TRUE(fm.scopeStack.empty());
}

TEST(FocusScopes, EmptyScopeLeavesNothingFocused) {
    HeadlessWindow window;
    auto base = stop();
    auto root = Column::create({base});
    window.setRootWidget(root);
    window.focusManager.requestFocus(base.get());
    root->addChild(FocusScope::create(std::make_shared<Widget>()));
    EXPECT_EQ(window.focusManager.focusedWidget(), nullptr);
}

TEST(Hover, EnterAndLeaveOnlyBelowTheCommonAncestor) {
    HeadlessWindow window;
    std::vector<std::string> log;
    auto parent = std::make_shared<Recorder>("parent", &log);
    auto row = Row::create({});
    auto a = std::make_shared<Recorder>("a", &log);
    auto b = std::make_shared<Recorder>("b", &log);
    row->addChild(a);
    row->addChild(b);
    parent->setChild(row);
    window.setRootWidget(parent);
    FocusManager& fm = window.focusManager;
    fm.updateHover(a.get());
    EXPECT_EQ(log, (std::vector<std::string>{"parent:4", "a:4"}));
    log.clear();
    fm.updateHover(b.get());
    EXPECT_EQ(log, (std::vector<std::string>{"a:5", "b:4"}));
    log.clear();
    fm.updateHover(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"b:5", "parent:5"}));
}

TEST(PointerSequence, EveryParticipantIsCancelledOnce) {
    HeadlessWindow window;
    std::vector<std::string> log;
    auto a = std::make_shared<Recorder>("a", &log);
    auto b = std::make_shared<Recorder>("b", &log);
    auto row = Row::create({a, b});
    window.setRootWidget(row);
    FocusManager& fm = window.focusManager;
    fm.addParticipant(a.get());
    fm.addParticipant(b.get());
    struct Joiner : Widget {
        FocusManager* fm;
        Widget* late;
        void onEvent(Event& e) override {
            if (e.type == kEventCancel)
                fm->addParticipant(late);
        }
    };
    auto joiner = std::make_shared<Joiner>();
    joiner->fm = &fm;
    joiner->late = a.get();
    row->addChild(joiner);
    fm.addParticipant(joiner.get());
    fm.flushPendingEvents();
    EXPECT_EQ(std::count(log.begin(), log.end(), "a:8"), 1);
    EXPECT_EQ(std::count(log.begin(), log.end(), "b:8"), 1);
    EXPECT_EQ(fm.participants.size(), 1u);  // the late joiner waits for the next flush
}

TEST(WindowActivation, DeactivationSendsFocusLostAndBack) {
    HeadlessWindow window;
    std::vector<std::string> log;
    auto w = std::make_shared<Recorder>("w", &log);
    w->setFocusable(true);
    window.setRootWidget(w);
    window.focusManager.requestFocus(w.get());
    window.focusManager.focusVisible = 1;
    ASSERT_TRUE(w->isFocused());
    log.clear();
    window.setWindowActive(false);
    EXPECT_FALSE(w->isFocused());
    EXPECT_EQ(window.focusedWidget(), nullptr);
    window.setWindowActive(true);
    EXPECT_EQ(log, (std::vector<std::string>{"w:17", "w:16"}));
    EXPECT_EQ(window.focusedWidget(), w.get());
}

TEST(KeyRouting, TabMovesFocusUnlessHandled) {
    HeadlessWindow window;
    auto a = stop(), b = stop();
    bool swallow = false;
    a->setOnKey([&](KeyEvent& e) {
        if (swallow)
            e.stopPropagation = true;
    });
    window.setRootWidget(Column::create({a, b}));
    window.focusManager.requestFocus(a.get());
    window.dispatchKey(kKeyTab, 0, true);
    EXPECT_EQ(window.focusManager.focusVisible, 1);
    EXPECT_EQ(window.focusManager.focusedWidget(), a.get());  // onKey marks the event handled
    a->setOnKey(nullptr);
    window.dispatchKey(kKeyTab, 0, true);
    EXPECT_EQ(window.focusManager.focusedWidget(), b.get());
    window.dispatchKey(kKeyTab, kModShift, true);
    EXPECT_EQ(window.focusManager.focusedWidget(), a.get());
    window.dispatchMouseDown(500, 500, kButtonSecondary, 0);
    EXPECT_EQ(window.focusManager.focusVisible, 0);
}

}  // namespace
}  // namespace lumo

namespace lumo {
namespace {

TEST(FocusSemantics, PopoverScopeIsPlacedUnderItsAnchor) {
    HeadlessWindow window;
    auto anchor = std::make_shared<Widget>();
    auto other = std::make_shared<Widget>();
    auto root = Column::create({anchor, other});
    window.setRootWidget(root);
    auto content = std::make_shared<Widget>();
    auto scope = FocusScope::create(content);
    scope->anchor = anchor;
    root->addChild(scope);
    SemanticsTree tree = window.updateSemantics();
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->id, anchor->id());
    EXPECT_NE(tree.nodeById(content->id()), nullptr);
    EXPECT_EQ(tree.nodeById(other->id()), nullptr);

    scope->setPaintVisible(false);
    EXPECT_TRUE(window.updateSemantics().empty());
}

}  // namespace
}  // namespace lumo
