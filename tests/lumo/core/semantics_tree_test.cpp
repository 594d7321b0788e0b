#include "lumo/core/semantics_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "lumo/core/headless_window.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

constexpr uint32_t kInvoke = static_cast<uint32_t>(SemanticAction::Invoke);
constexpr uint32_t kFocus = static_cast<uint32_t>(SemanticAction::Focus);

std::shared_ptr<Widget> boxAt(float x, float y, float w, float h) {
    auto b = std::make_shared<Widget>();
    b->setFrame({x, y, w, h});
    return b;
}

std::shared_ptr<Widget> labelled(int role, const std::string& label, uint32_t actions = 0) {
    auto w = boxAt(0, 0, 10, 10);
    WidgetTestApi(*w).semanticsRecord().role = role;
    WidgetTestApi(*w).semanticsRecord().label = label;
    WidgetTestApi(*w).semanticsRecord().actions = actions;
    return w;
}

TEST(SemanticsTreeBuild, HiddenOrInvisibleWidgetsDropTheirSubtrees) {
    auto shown = boxAt(0, 0, 10, 10);
    auto hidden = boxAt(0, 0, 10, 10);
    WidgetTestApi(*hidden).semanticsRecord().hidden = true;
    auto underHidden = boxAt(0, 0, 5, 5);
    hidden->setChild(underHidden);
    auto invisible = boxAt(0, 0, 10, 10);
    invisible->setPaintVisible(false);
    auto underInvisible = boxAt(0, 0, 5, 5);
    invisible->setChild(underInvisible);
    auto root = Row::create({shown, hidden, invisible});

    SemanticsTree tree;
    tree.rebuild(root.get());
    ASSERT_NE(tree.root, nullptr);
    EXPECT_EQ(tree.root->children.size(), 1u);
    EXPECT_EQ(tree.nodesById.size(), 2u);
    for (const auto& gone : {hidden, underHidden, invisible, underInvisible})
        EXPECT_EQ(tree.nodeById(gone->id()), nullptr);
    EXPECT_EQ(tree.parentOf(shown->id()), tree.root);
    EXPECT_EQ(tree.parentOf(root->id()), nullptr) << "the root has no parent";

    for (const auto& ancestorHides : {true, false}) {
        SemanticsTree below;
        if (ancestorHides) {
            below.rebuild(underHidden.get());
        } else {
            below.rebuild(underInvisible.get());
        }
        EXPECT_TRUE(below.empty());
        EXPECT_TRUE(below.nodesById.empty());
    }
}

TEST(SemanticsTreeBuild, ADisabledContainerDisablesEveryNodeBelowIt) {
    auto leaf = labelled(kSemanticButton, "leaf", kInvoke);
    auto middle = boxAt(0, 0, 10, 10);
    middle->setChild(leaf);
    auto container = boxAt(0, 0, 10, 10);
    container->setChild(middle);
    auto sibling = labelled(kSemanticButton, "sibling", kInvoke);
    auto root = Row::create({container, sibling});
    container->setEnabled(false);

    SemanticsTree tree;
    tree.rebuild(root.get());
    EXPECT_TRUE(tree.nodeById(root->id())->semantics.enabled);
    EXPECT_TRUE(tree.nodeById(sibling->id())->semantics.enabled);
    for (const auto& w : {container, middle, leaf})
        EXPECT_FALSE(tree.nodeById(w->id())->semantics.enabled) << w->id();

    // Built from below the disabled container, the node still inherits its state.
    container->setEnabled(true);
    WidgetTestApi(*container).semanticsRecord().enabled = false;
    EXPECT_FALSE(buildSemanticsTree(leaf.get())->semantics.enabled);
}

TEST(SemanticsTreeBuild, BoundsEncloseTheTransformedBox) {
    auto parent = boxAt(100, 50, 300, 300);
    auto plain = boxAt(10, 20, 40, 30);
    auto rotated = boxAt(0, 0, 100, 100);
    rotated->setRotation(45);
    auto scaled = boxAt(200, 200, 20, 10);
    scaled->setScale(2);
    auto row = Row::create({plain, rotated, scaled});
    parent->setChild(row);

    SemanticsTree tree;
    tree.rebuild(parent.get());
    struct Case {
        std::shared_ptr<Widget> widget;
        Rect expected;
    };
    const float half = 50.0f * std::sqrt(2.0f);
    const Case cases[] = {
        {plain, {110, 70, 150, 100}},
        {rotated, {150 - half, 100 - half, 150 + half, 100 + half}},
        {scaled, {290, 245, 330, 265}},
    };
    for (const Case& c : cases) {
        const Rect b = tree.nodeById(c.widget->id())->bounds;
        EXPECT_NEAR(b.left, c.expected.left, 0.01) << c.widget->id();
        EXPECT_NEAR(b.top, c.expected.top, 0.01) << c.widget->id();
        EXPECT_NEAR(b.right, c.expected.right, 0.01) << c.widget->id();
        EXPECT_NEAR(b.bottom, c.expected.bottom, 0.01) << c.widget->id();
    }
}

TEST(SemanticsTreeBuild, BoundsMatchTheWidgetsOwnMappingInsideScrolledContent) {
    HeadlessWindow window;
    auto inner = boxAt(0, 0, 30, 20);
    inner->setRotation(30);
    auto content = Column::create({boxAt(0, 0, 50, 50), inner});
    content->setSize(200, 400);
    auto view = SingleChildScrollView::create(content);
    view->setSize(200, 100);
    auto root = std::make_shared<MultiChildWidget>();
    root->addChild(view);
    window.setRootWidget(root);
    window.pipelineOwner.beginFrame(800, 600);
    view->jumpTo(120);
    SemanticsTree tree;
    tree.rebuild(root.get());
    ASSERT_NE(tree.nodeById(inner->id()), nullptr);
    for (const auto& [id, node] : tree.nodesById) {
        const Widget* w = findWidgetById(root.get(), id);
        const Point corners[4] = {w->localToGlobal({0, 0}), w->localToGlobal({w->frame().width, 0}),
                                  w->localToGlobal({0, w->frame().height}),
                                  w->localToGlobal({w->frame().width, w->frame().height})};
        float left = corners[0].x, top = corners[0].y, right = left, bottom = top;
        for (const Point& p : corners) {
            left = std::min(left, p.x);
            top = std::min(top, p.y);
            right = std::max(right, p.x);
            bottom = std::max(bottom, p.y);
        }
        EXPECT_NEAR(node->bounds.left, left, 0.01) << id;
        EXPECT_NEAR(node->bounds.top, top, 0.01) << id;
        EXPECT_NEAR(node->bounds.right, right, 0.01) << id;
        EXPECT_NEAR(node->bounds.bottom, bottom, 0.01) << id;
    }
    EXPECT_LT(tree.nodeById(inner->id())->bounds.top, 0) << "scrolled up past the view's top";
}

TEST(SemanticsTreeBuild, ExcludedChildrenAreNotBuiltAndTextOwnersAreSet) {
    auto field = labelled(kSemanticEdit, "name");
    WidgetTestApi(*field).semanticsRecord().hasText = true;
    auto closed = boxAt(0, 0, 10, 10);
    WidgetTestApi(*closed).semanticsRecord().excludeChildren = true;
    closed->setChild(boxAt(0, 0, 1, 1));
    auto root = Row::create({field, closed});
    SemanticsTree tree;
    tree.rebuild(root.get());
    EXPECT_EQ(tree.nodeById(field->id())->textOwnerId, field->id());
    EXPECT_EQ(tree.nodeById(root->id())->textOwnerId, 0u);
    EXPECT_TRUE(tree.nodeById(closed->id())->children.empty());
    EXPECT_EQ(tree.nodesById.size(), 3u);
}

// A container holding a button at (0,0,40,20) and a text at (50,0,90,20).
struct MergeFixture {
    MergeFixture() {
        button = boxAt(0, 0, 40, 20);
        WidgetTestApi(*button).semanticsRecord().role = kSemanticButton;
        WidgetTestApi(*button).semanticsRecord().label = "Save";
        WidgetTestApi(*button).semanticsRecord().actions = kInvoke | kFocus;
        button->setOnTap([this] { ++presses; });
        text = boxAt(50, 0, 40, 20);
        WidgetTestApi(*text).semanticsRecord().role = kSemanticText;
        WidgetTestApi(*text).semanticsRecord().label = "changes";
        WidgetTestApi(*text).semanticsRecord().hasText = true;
        container = Row::create({button, text});
        container->setFrame({5, 5, 80, 10});
        WidgetTestApi(*container).semanticsRecord().mergeDescendants = true;
    }
    std::shared_ptr<SemanticsNode> build() {
        SemanticsTree tree;
        tree.rebuild(container.get());
        return tree.root;
    }

    std::shared_ptr<Widget> button;
    std::shared_ptr<Widget> text;
    std::shared_ptr<Row> container;
    int presses = 0;
};

TEST(SemanticsMerge, AContainerOfOneButtonAndATextBecomesOneButton) {
    MergeFixture f;
    auto node = f.build();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->semantics.role, kSemanticButton);
    EXPECT_EQ(node->semantics.actions, kInvoke | kFocus);
    EXPECT_EQ(node->semantics.label, "Save changes");
    EXPECT_TRUE(node->semantics.mergeDescendants);
    EXPECT_TRUE(node->children.empty());
    EXPECT_EQ(node->bounds, (Rect{5, 5, 95, 25}));
    EXPECT_EQ(node->actionTargets.at(kInvoke), f.button->id());
    EXPECT_EQ(node->actionTargets.at(kFocus), f.button->id());
    EXPECT_EQ(node->textOwnerId, 0u) << "the text owner comes from the button, which has no text";

    HeadlessWindow window;
    window.setRootWidget(f.container);
    EXPECT_TRUE(window.performSemanticAction(f.container->id(), kInvoke, ""));
    EXPECT_EQ(f.presses, 1) << "invoking the merged node reaches the button";
}

TEST(SemanticsMerge, OwnRoleAndLabelAreKept) {
    MergeFixture f;
    WidgetTestApi(*f.container).semanticsRecord().role = kSemanticListItem;
    WidgetTestApi(*f.container).semanticsRecord().label = "Row";
    WidgetTestApi(*f.container).semanticsRecord().value = "3";
    auto node = f.build();
    EXPECT_EQ(node->semantics.role, kSemanticListItem);
    EXPECT_EQ(node->semantics.label, "Row");
    EXPECT_EQ(node->semantics.value, "3");
    EXPECT_EQ(node->semantics.actions, kInvoke | kFocus);
}

TEST(SemanticsMerge, TwoInteractiveNodesOrASelectionContainerCancelIt) {
    enum Canceller { kSecondButton, kSelectionContainer, kRangeOnText };
    for (Canceller c : {kSecondButton, kSelectionContainer, kRangeOnText}) {
        MergeFixture f;
        if (c == kSecondButton) {
            f.container->addChild(labelled(kSemanticButton, "Discard", kInvoke));
        } else if (c == kSelectionContainer) {
            WidgetTestApi(*f.text).semanticsRecord().isSelectionContainer = true;
        } else {
            WidgetTestApi(*f.text).semanticsRecord().hasRange = true;
        }
        auto node = f.build();
        EXPECT_EQ(node->semantics.role, kSemanticGroup) << c;
        EXPECT_TRUE(node->semantics.label.empty()) << c;
        EXPECT_FALSE(node->children.empty()) << c;
        EXPECT_TRUE(node->actionTargets.empty()) << c;
    }
}

// Reports keyboard focus without a window.
class FocusedWidget : public Widget {
public:
    Semantics semantics() const override {
        Semantics s = Widget::semantics();
        s.focused = true;
        return s;
    }
};

TEST(SemanticsMerge, FocusAndEnabledAreCarriedUp) {
    MergeFixture f;
    f.button->setEnabled(false);
    f.container->addChild(std::make_shared<FocusedWidget>());
    auto node = f.build();
    EXPECT_FALSE(node->semantics.enabled);
    EXPECT_TRUE(node->semantics.focused);
}

TEST(SemanticsHitTest, TheDeepestNodeAndTheLaterSiblingWin) {
    auto first = boxAt(0, 0, 60, 60);
    auto second = boxAt(40, 40, 60, 60);
    auto inner = boxAt(5, 5, 10, 10);
    first->setChild(inner);
    auto root = boxAt(0, 0, 200, 200);
    auto stack = Row::create({first, second});
    stack->setFrame({stack->frame().left, stack->frame().top, 200, 200});
    root->setChild(stack);
    SemanticsTree tree;
    tree.rebuild(root.get());
    struct Case {
        float x, y;
        uint64_t expected;  // 0: none
    };
    const Case cases[] = {
        {50, 50, second->id()},
        {7, 7, inner->id()},
        {20, 20, first->id()},
        {150, 150, stack->id()},
        {200, 10, 0},  // right edge is outside
        {-1, 10, 0},
    };
    for (const Case& c : cases) {
        auto hit = tree.hitTest(c.x, c.y);
        EXPECT_EQ(hit ? hit->id : 0u, c.expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(SemanticsTree{}.hitTest(1, 1), nullptr);
}

TEST(SemanticsActions, ADisabledOrHiddenTargetRefuses) {
    HeadlessWindow window;
    int presses = 0;
    auto button = labelled(kSemanticButton, "Go", kInvoke);
    button->setOnTap([&] { ++presses; });
    auto holder = boxAt(0, 0, 50, 50);
    holder->setChild(button);
    window.setRootWidget(Row::create({holder}));
    EXPECT_TRUE(window.performSemanticAction(button->id(), kInvoke, ""));
    button->setEnabled(false);
    EXPECT_FALSE(window.performSemanticAction(button->id(), kInvoke, ""));
    button->setEnabled(true);
    holder->setEnabled(false);
    EXPECT_FALSE(window.performSemanticAction(button->id(), kInvoke, ""));
    holder->setEnabled(true);
    WidgetTestApi(*holder).semanticsRecord().hidden = true;
    EXPECT_FALSE(window.performSemanticAction(button->id(), kInvoke, ""));
    EXPECT_EQ(presses, 1);
}

std::shared_ptr<SemanticsNode> nodeOf(uint64_t id, const std::string& label) {
    auto n = std::make_shared<SemanticsNode>();
    n->id = id;
    n->semantics.label = label;
    n->bounds = {0, 0, 10, 10};
    return n;
}

TEST(SemanticsDiff, EachKindOfChangeIsReported) {
    auto copy = [](const std::shared_ptr<SemanticsNode>& n) { return std::make_shared<SemanticsNode>(*n); };
    SemanticsNodeMap before{{1, nodeOf(1, "a")}, {2, nodeOf(2, "b")}, {3, nodeOf(3, "c")}};
    struct Case {
        const char* name;
        std::function<void(SemanticsNodeMap&)> change;
        std::vector<SemanticsChange> expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        {"nothing", [](SemanticsNodeMap&) {}, {}},
        {"focus only", [](SemanticsNodeMap& m) { m[2]->semantics.focused = true; }, {{2, kSemanticsFocusChanged}}},
        {"label", [](SemanticsNodeMap& m) { m[2]->semantics.label = "B"; }, {{2, kSemanticsChanged}}},
        {"bounds", [](SemanticsNodeMap& m) { m[3]->bounds.right = 11; }, {{3, kSemanticsBoundsChanged}}},
        {"target", [](SemanticsNodeMap& m) { m[1]->actionTargets[kInvoke] = 9; }, {{1, kSemanticsChanged}}},
        {"text owner", [](SemanticsNodeMap& m) { m[1]->textOwnerId = 1; }, {{1, kSemanticsChanged}}},
        {"NaN range value", [&](SemanticsNodeMap& m) { m[1]->semantics.rangeValue = nan; }, {{1, kSemanticsChanged}}},
        {"removed and added",
         [](SemanticsNodeMap& m) {
             m.erase(3);
             m[4] = nodeOf(4, "d");
         },
         {{3, kSemanticsRemoved}, {4, kSemanticsAdded}}},
        {"label, bounds and focus",
         [](SemanticsNodeMap& m) {
             m[1]->semantics.label = "A";
             m[1]->bounds.top = 1;
             m[1]->semantics.focused = true;
         },
         {{1, kSemanticsChanged}, {1, kSemanticsBoundsChanged}, {1, kSemanticsFocusChanged}}},
    };
    for (const Case& c : cases) {
        SemanticsNodeMap after;
        for (const auto& [id, n] : before)
            after[id] = copy(n);
        c.change(after);
        auto changes = diffSemanticsTrees(before, after);
        // Removed/changed entries follow the old map's order, which the test does not rely on.
        std::sort(changes.begin(), changes.end(), [](const SemanticsChange& a, const SemanticsChange& b) {
            return a.id != b.id ? a.id < b.id : a.kind < b.kind;
        });
        EXPECT_EQ(changes, c.expected) << c.name;
    }
}

TEST(SemanticsDiff, RecordEqualityIgnoresFocusAndNeverMatchesNaN) {
    Semantics a;
    Semantics b;
    b.focused = true;
    EXPECT_TRUE(sameSemantics(a, b));
    a.rangeValue = b.rangeValue = std::numeric_limits<double>::quiet_NaN();
    EXPECT_FALSE(sameSemantics(a, a));
    a.rangeValue = b.rangeValue = 0;
    b.textSelectionEnd = 3;
    EXPECT_FALSE(sameSemantics(a, b));
}

}  // namespace
}  // namespace lumo
