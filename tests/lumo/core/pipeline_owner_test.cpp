#include "lumo/core/pipeline_owner.h"

#include <gtest/gtest.h>

#include "lumo/core/lifecycle_log.h"

namespace lumo {
namespace {

TEST(PipelineOwner, SetRootNullUnmountsTheTree) {
    auto log = std::make_shared<test::Log>();
    PipelineOwner p;
    auto root = std::make_shared<test::Parent>("root", log);
    root->addChild(std::make_shared<test::KindA>("a", log));
    p.setRoot(root);
    ASSERT_NE(p.renderObjectRoot, nullptr);
    Element* element = p.rootElement.get();
    auto root2 = std::make_shared<test::Parent>("root2", log);
    root2->addChild(std::make_shared<test::KindA>("a2", log));
    p.setRoot(root2);
    EXPECT_EQ(p.rootElement.get(), element);  // updated, not recreated
    log->clear();
    p.setRoot(nullptr);
    EXPECT_EQ(*log, (test::Log{"a2.unmount", "root2.unmount"}));
    EXPECT_EQ(p.renderObjectRoot, nullptr);
    EXPECT_EQ(p.rootElement, nullptr);
}

struct Restless : Widget {
    void afterLayout() override {
        width_ += 1;
        setWidth(width_);
    }
    float width_ = 10;
};

struct Calm : Widget {
    void afterLayout() override { ++calls; }
    int calls = 0;
};

TEST(PipelineOwner, PassLoopStopsAfterEightPasses) {
    PipelineOwner p;
    auto restless = std::make_shared<Restless>();
    p.setRoot(restless);
    EXPECT_EQ(p.beginFrame(100, 100), 8);

    PipelineOwner q;
    auto calm = std::make_shared<Calm>();
    q.setRoot(calm);
    EXPECT_EQ(q.beginFrame(100, 100), 1);
    EXPECT_EQ(calm->calls, 1);
    EXPECT_EQ(calm->frame().width, 100.0f);
}

TEST(PipelineOwner, AfterLayoutRunsChildrenFirst) {
    std::vector<std::string> order;
    struct Named : MultiChildWidget {
        Named(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
        void afterLayout() override { out->push_back(name); }
        std::string name;
        std::vector<std::string>* out;
    };
    auto root = std::make_shared<Named>("root", &order);
    auto a = std::make_shared<Named>("a", &order);
    a->addChild(std::make_shared<Named>("a1", &order));
    root->addChild(a);
    root->addChild(std::make_shared<Named>("b", &order));
    PipelineOwner p;
    p.setRoot(root);
    p.beginFrame(10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"a1", "a", "b", "root"}));
}

// A child that replaces its parent's list from afterLayout must not cut the walk short or send it into freed
// memory: every child there when the walk began still gets its call, then the parent; the new ones come later.
TEST(PipelineOwner, AfterLayoutSeesEveryChildEvenWhenOneReplacesTheList) {
    std::vector<std::string> order;
    struct Named : MultiChildWidget {
        Named(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
        void afterLayout() override {
            out->push_back(name);
            if (name != "a" || replaced)
                return;
            replaced = true;
            if (auto p = std::dynamic_pointer_cast<MultiChildWidget>(parent())) {
                p->removeAllChildren();
                for (int i = 0; i < 32; ++i)
                    p->addChild(std::make_shared<Named>("new", out));
            }
        }
        std::string name;
        std::vector<std::string>* out;
        bool replaced = false;
    };
    auto root = std::make_shared<Named>("root", &order);
    root->addChild(std::make_shared<Named>("a", &order));
    root->addChild(std::make_shared<Named>("b", &order));
    root->addChild(std::make_shared<Named>("c", &order));
    PipelineOwner p;
    p.setRoot(root);
    p.beginFrame(10, 10);
    ASSERT_GE(order.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(order.begin(), order.begin() + 4),
              (std::vector<std::string>{"a", "b", "c", "root"}));
    EXPECT_EQ(root->children.size(), 32u);
}

struct Counted : Component {
    Counted(std::string n, std::vector<std::string>* o) : name(std::move(n)), out(o) {}
    void afterMount() override {
        if (!buildPending)
            return;
        buildPending = false;
        out->push_back(name);
        if (onBuild)
            onBuild();
    }
    std::string name;
    std::vector<std::string>* out;
    std::function<void()> onBuild;
};

TEST(BuildOwner, RebuildsParentsFirstAndOnce) {
    std::vector<std::string> order;
    auto c1 = std::make_shared<Counted>("depth1", &order);
    auto c2 = std::make_shared<Counted>("depth2", &order);
    auto c3 = std::make_shared<Counted>("depth3", &order);
    c2->setChild(c3);
    c1->setChild(c2);
    auto root = std::make_shared<Widget>();
    root->setChild(c1);
    PipelineOwner p;
    p.setRoot(root);

    c3->markNeedsBuild();
    c1->markNeedsBuild();
    c2->markNeedsBuild();
    c2->markNeedsBuild();
    EXPECT_EQ(p.buildOwner->pendingCount(), 3u);
    p.buildOwner->flushDirty(root.get());
    EXPECT_EQ(order, (std::vector<std::string>{"depth1", "depth2", "depth3"}));
    EXPECT_EQ(p.buildOwner->pendingCount(), 0u);
}

TEST(BuildOwner, SkipsComponentsNoLongerPendingOrElsewhere) {
    std::vector<std::string> order;
    auto inTree = std::make_shared<Counted>("inTree", &order);
    auto root = std::make_shared<Widget>();
    root->setChild(inTree);
    PipelineOwner p;
    p.setRoot(root);
    inTree->markNeedsBuild();
    inTree->buildPending = false;

    auto outside = std::make_shared<Counted>("outside", &order);
    outside->setBuildOwner(p.buildOwner);
    outside->markNeedsBuild();
    p.buildOwner->flushDirty(root.get());
    EXPECT_TRUE(order.empty());
    EXPECT_EQ(p.buildOwner->pendingCount(), 0u);
}

TEST(BuildOwner, MarkedDuringFlushWaitsForTheNextFrame) {
    std::vector<std::string> order;
    auto first = std::make_shared<Counted>("first", &order);
    auto second = std::make_shared<Counted>("second", &order);
    auto root = Row::create({first, second});
    PipelineOwner p;
    p.setRoot(root);
    first->onBuild = [&] { second->markNeedsBuild(); };
    first->markNeedsBuild();
    p.beginFrame(10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"first"}));
    EXPECT_EQ(p.buildOwner->pendingCount(), 1u);
    p.beginFrame(10, 10);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second"}));
}

TEST(BuildOwner, FailedRebuildStaysMarked) {
    std::vector<std::string> order;
    auto c = std::make_shared<Counted>("c", &order);
    auto root = std::make_shared<Widget>();
    root->setChild(c);
    PipelineOwner p;
    p.setRoot(root);
    c->onBuild = [&] {
        c->buildPending = true;
        throw std::runtime_error("build failed");
    };
    c->markNeedsBuild();
    EXPECT_THROW(p.buildOwner->flushDirty(root.get()), std::runtime_error);
    EXPECT_EQ(p.buildOwner->pendingCount(), 1u);
}

TEST(PipelineOwner, UniteDamage) {
    const Rect fallback{0, 0, 100, 100};
    Rect damage{0, 0, 0, 0};
    uniteDamage(damage, fallback, Rect{5, 5, 5, 9});  // empty: no change
    EXPECT_TRUE(damage.isEmpty());
    uniteDamage(damage, fallback, Rect{10, 10, 20, 20});
    EXPECT_EQ(damage, (Rect{10, 10, 20, 20}));
    uniteDamage(damage, fallback, Rect{15, 5, 30, 12});
    EXPECT_EQ(damage, (Rect{10, 5, 30, 20}));
    uniteDamage(damage, fallback, std::nullopt);
    EXPECT_EQ(damage, fallback);
}

}  // namespace
}  // namespace lumo
