#include "lumo/core/reactive.h"

#include <gtest/gtest.h>

#include "lumo/core/context.h"

namespace lumo {
namespace {

struct ManagerFixture : ::testing::Test {
    std::shared_ptr<BatchUpdateManager> manager = std::make_shared<BatchUpdateManager>();
    int scheduled = 0;
    void SetUp() override {
        manager->setScheduler([this] { ++scheduled; });
    }
};

using ReactiveValue = ManagerFixture;

TEST_F(ReactiveValue, ThreeSetsGiveOneNotificationWithTheLastValue) {
    auto ref = RefImpl<int>::create(0, manager);
    std::vector<int> seen;
    auto sub = ref.listenChanges([&] { seen.push_back(ref.impl->value); });
    ref.set(1);
    ref.set(2);
    ref.set(3);
    EXPECT_TRUE(seen.empty());  // nothing runs inside set
    EXPECT_EQ(scheduled, 1);
    EXPECT_EQ(ref.impl->version, 3u);
    manager->flush();
    EXPECT_EQ(seen, (std::vector<int>{3}));
    manager->flush();
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ReactiveValue, SettingTheSameValueChangesNothing) {
    auto ref = RefImpl<std::string>::create("a", manager);
    ref.set("a");
    EXPECT_EQ(ref.impl->version, 0u);
    EXPECT_EQ(manager->pendingCount(), 0u);
    EXPECT_EQ(scheduled, 0);
}

TEST_F(ReactiveValue, ValueDestroyedWhilePendingIsNeverNotified) {
    {
        auto ref = RefImpl<int>::create(0, manager);
        ref.set(5);
        EXPECT_EQ(manager->pendingCount(), 1u);
    }
    EXPECT_EQ(manager->pendingCount(), 0u);
    manager->flush();
}

TEST_F(ReactiveValue, ListenersSeeTheStartValueAndJoinNextTime) {
    auto ref = RefImpl<int>::create(0, manager);
    std::vector<std::string> calls;
    Subscription late;
    Subscription first = ref.listenChanges([&] {
        calls.push_back("first:" + std::to_string(ref.impl->value));
        if (late.isEmpty())
            late = ref.listenChanges([&] { calls.push_back("late"); });
        ref.set(ref.impl->value + 100);  // queued for a later flush
    });
    ref.set(1);
    manager->flush();
    EXPECT_EQ(calls, (std::vector<std::string>{"first:1"}));
    EXPECT_EQ(scheduled, 2);  // the set during delivery asked for another flush
    manager->flush();
    EXPECT_EQ(calls.size(), 3u);
    EXPECT_NE(std::find(calls.begin(), calls.end(), "late"), calls.end());
}

TEST_F(ReactiveValue, ListenerRemovedBeforeItsTurnIsNotCalled) {
    auto ref = RefImpl<int>::create(0, manager);
    int aCalls = 0, bCalls = 0;
    Subscription a, b;
    a = ref.listenChanges([&] {
        ++aCalls;
        b.cancel();
    });
    b = ref.listenChanges([&] {
        ++bCalls;
        a.cancel();
    });
    ref.set(1);
    manager->flush();
    EXPECT_EQ(aCalls + bCalls, 1);
}

TEST(Subscription, CancelsOnceAndOutlivesItsValue) {
    int cancels = 0;
    {
        Subscription s([&] { ++cancels; });
        s.cancel();
        s.cancel();
        Subscription moved(std::move(s));
        EXPECT_TRUE(s.isEmpty());  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(cancels, 1);

    Subscription orphan;
    {
        auto ref = RefImpl<int>::create(0, std::make_shared<BatchUpdateManager>());
        orphan = ref.listenChanges([] {});
    }
    orphan.cancel();  // the value is gone: nothing happens
}

TEST(ReadTracking, ValuesReadDuringABuildAreRecordedOnce) {
    auto manager = std::make_shared<BatchUpdateManager>();
    auto a = RefImpl<int>::create(1, manager);
    auto b = RefImpl<int>::create(2, manager);
    a.set(5);
    ReadList reads;
    ReadList* previous = setCurrentReadTracker(&reads);
    (void)a.get();
    a.set(6);
    (void)a.get();
    (void)b.get();
    setCurrentReadTracker(previous);
    (void)b.get();
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_EQ(reads[0].value.get(), a.impl.get());
    EXPECT_EQ(reads[0].version, 1u);  // the version of the first read
    EXPECT_EQ(reads[1].value.get(), b.impl.get());
}

TEST(BuildContext, NamedValuesBumpTheirRevision) {
    Context ctx;
    auto manager = std::make_shared<BatchUpdateManager>();
    ctx.setBatchUpdateManager(manager);
    int notified = 0;
    auto sub = ctx.namedValues->revision.listenChanges([&] { ++notified; });
    ctx.namedValues->set("answer", 42);
    ASSERT_NE(ctx.namedValues->find("answer"), nullptr);
    EXPECT_EQ(std::any_cast<int>(*ctx.namedValues->find("answer")), 42);
    EXPECT_EQ(ctx.namedValues->revision.impl->version, 1u);
    manager->flush();
    EXPECT_EQ(notified, 1);
}

// A window's named values are flushed by that window's frames, so a flush of the process-wide manager (run by
// whichever render thread comes first) must not deliver them.
TEST(BuildContext, NamedValuesReportToTheContextsManagerOnly) {
    Context ctx;
    auto manager = std::make_shared<BatchUpdateManager>();
    ctx.setBatchUpdateManager(manager);
    int notified = 0;
    auto sub = ctx.namedValues->revision.listenChanges([&] { ++notified; });
    ctx.namedValues->set("answer", 42);
    BatchUpdateManager::global()->flush();
    EXPECT_EQ(notified, 0);
    EXPECT_EQ(ctx.namedValues->revision.impl->updateManager.lock(), manager);
    EXPECT_EQ(manager->pendingCount(), 1u);
    manager->flush();
    EXPECT_EQ(notified, 1);
}

TEST(BuildContext, ChangingWindowCancelsBuildSubscriptions) {
    Context ctx;
    int cancelled = 0;
    ctx.buildSubscriptions.emplace_back([&] { ++cancelled; });
    auto* fake = reinterpret_cast<Window*>(0x1000);
    ctx.setWindow(fake);
    EXPECT_EQ(cancelled, 1);
    EXPECT_EQ(*ctx.windowCell, fake);
    ctx.buildSubscriptions.emplace_back([&] { ++cancelled; });
    ctx.setWindow(fake);
    EXPECT_EQ(cancelled, 1);
    ctx.setWindow(nullptr);
    EXPECT_EQ(cancelled, 2);
}

}  // namespace
}  // namespace lumo
