#include "lumo/core/element.h"

#include <gtest/gtest.h>

#include "lumo/core/build_owner.h"
#include "lumo/core/focus_node.h"
#include "lumo/core/lifecycle_log.h"
#include "lumo/core/widget_test_api.h"

namespace lumo {
namespace {

using test::KindA;
using test::KindB;
using test::Log;
using test::Parent;

class ElementTest : public ::testing::Test {
protected:
    std::shared_ptr<Log> log = std::make_shared<Log>();
    std::shared_ptr<BuildOwner> owner = std::make_shared<BuildOwner>();

    template <typename T>
    std::shared_ptr<T> make(const std::string& name) {
        return std::make_shared<T>(name, log);
    }
    std::shared_ptr<Parent> parentOf(const std::string& name, std::initializer_list<std::shared_ptr<Widget>> kids) {
        auto p = make<Parent>(name);
        for (const auto& k : kids)
            p->addChild(k);
        return p;
    }
};

TEST_F(ElementTest, MountIsPreOrderAndGivesEveryWidgetAKey) {
    auto a = make<KindA>("a");
    auto root = parentOf("root", {a});
    Element e(root, owner);
    EXPECT_EQ(*log, (Log{"root.mount", "root.after", "a.mount", "a.after"}));
    EXPECT_TRUE(root->isMounted() && a->isMounted());
    EXPECT_NE(root->key().hash, 0u);
    EXPECT_TRUE(root->key().text.empty());
    EXPECT_NE(a->key().hash, root->key().hash);
}

TEST_F(ElementTest, UnkeyedChildrenOfTwoTypesBecomingBAB) {
    auto root = parentOf("root", {make<KindA>("A"), make<KindB>("B")});
    Element e(root, owner);
    log->clear();

    auto root2 = parentOf("root2", {make<KindB>("B1"), make<KindA>("A1"), make<KindB>("B2")});
    e.update(root2);
    const Log expected = {"root2.update", "root.unmount", "root2.mount", "root2.after",
                          // B1 does not match the positional candidate A: new element.
                          "B1.mount", "B1.after",
                          // A1 reuses A's element; B2 reuses B's element.
                          "A1.update", "A.unmount", "A1.mount", "A1.after", "B2.update", "B.unmount", "B2.mount",
                          "B2.after"};
    EXPECT_EQ(*log, expected);
    ASSERT_EQ(e.children.size(), 3u);
    EXPECT_EQ(e.children[0]->widget.get(), root2->children[0].get());
    EXPECT_EQ(e.children[2]->widget.get(), root2->children[2].get());
}

TEST_F(ElementTest, FreshTreeOfSameShapeInheritsKeysAndState) {
    auto oldChild = make<KindA>("old");
    Element e(parentOf("root", {oldChild}), owner);
    WidgetTestApi(*oldChild).setHovered(true);
    const WidgetKey key = oldChild->key();
    auto newChild = make<KindA>("new");
    e.update(parentOf("root2", {newChild}));
    EXPECT_EQ(newChild->key(), key);
    EXPECT_TRUE(newChild->isHovered());
    EXPECT_FALSE(oldChild->isMounted());
    EXPECT_TRUE(newChild->isMounted());
}

TEST_F(ElementTest, SameRootWithNothingChangedCallsNothing) {
    auto root = parentOf("root", {make<KindA>("a")});
    Element e(root, owner);
    log->clear();
    e.update(root);
    EXPECT_TRUE(log->empty());
}

TEST_F(ElementTest, AddingAChildMountsOnlyIt) {
    auto a = make<KindA>("a");
    auto root = parentOf("root", {a});
    Element e(root, owner);
    log->clear();
    root->addChild(make<KindB>("b"));
    e.update(root);
    EXPECT_EQ(*log, (Log{"root.after", "b.mount", "b.after"}));
}

TEST_F(ElementTest, KeyedChildrenSurviveReorderAndTypeChange) {
    auto x = make<KindA>("x");
    x->setKey("x");
    auto y = make<KindA>("y");
    y->setKey("y");
    Element e(parentOf("root", {x, y}), owner);
    Element* xElement = e.children[0].get();
    Element* yElement = e.children[1].get();
    log->clear();

    auto y2 = make<KindA>("y2");
    y2->setKey("y");
    auto x2 = make<KindB>("x2");  // same key, different type
    x2->setKey("x");
    e.update(parentOf("root2", {y2, x2}));
    EXPECT_EQ(e.children[0].get(), yElement);
    EXPECT_EQ(e.children[1].get(), xElement);
    EXPECT_EQ(std::count(log->begin(), log->end(), "y2.update"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "x2.update"), 0);
    EXPECT_EQ(std::count(log->begin(), log->end(), "x.unmount"), 1);
    EXPECT_EQ(std::count(log->begin(), log->end(), "x2.mount"), 1);
}

TEST_F(ElementTest, DuplicateKeys) {
    auto first = make<KindA>("first");
    first->setKey("k");
    auto second = make<KindA>("second");
    second->setKey("k");
    Element e(parentOf("root", {first, second}), owner);
    Element* firstElement = e.children[0].get();
    log->clear();

    auto n1 = make<KindA>("n1");
    n1->setKey("k");
    auto n2 = make<KindA>("n2");
    n2->setKey("k");
    e.update(parentOf("root2", {n1, n2}));
    // The later old duplicate leaves before any new child is processed; the second new one gets a new element.
    const auto secondGone = std::find(log->begin(), log->end(), "second.unmount");
    const auto n1Updated = std::find(log->begin(), log->end(), "n1.update");
    ASSERT_NE(secondGone, log->end());
    EXPECT_LT(secondGone, n1Updated);
    EXPECT_EQ(e.children[0].get(), firstElement);
    EXPECT_EQ(std::count(log->begin(), log->end(), "n2.update"), 0);
    EXPECT_EQ(std::count(log->begin(), log->end(), "n2.mount"), 1);
}

TEST_F(ElementTest, RootOfDifferentTypeKeepsTheElement) {
    auto a = make<KindA>("a");
    Element e(a, owner);
    log->clear();
    auto b = make<KindB>("b");
    e.update(b);
    EXPECT_EQ(*log, (Log{"a.unmount", "b.mount", "b.after"}));
    EXPECT_EQ(e.widget, b);
}

TEST_F(ElementTest, DestroyingUnmountsChildrenBeforeParents) {
    {
        Element e(parentOf("root", {make<KindA>("a")}), owner);
        log->clear();
    }
    EXPECT_EQ(*log, (Log{"a.unmount", "root.unmount"}));
}

TEST_F(ElementTest, FocusNodeFollowsOnlyOneMountedWidget) {
    auto node = std::make_shared<FocusNode>();
    auto a = make<KindA>("a");
    a->setFocusNode(node);
    Element e(a, owner);
    auto b = make<KindA>("b");
    b->setFocusNode(node);
    try {
        Element other(b, owner);
        FAIL() << "expected a logic_error";
    } catch (const std::logic_error& err) {
        EXPECT_STREQ(err.what(), "A FocusNode may attach to only one mounted widget");
    }
    EXPECT_EQ(node->widget.lock(), a);
}

}  // namespace
}  // namespace lumo
