#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "lumo/core/batch_update_manager.h"
#include "lumo/core/reactive.h"

namespace lumo {
namespace {

// Batched value notifications as the render thread flushes them once per frame.
struct Counted {
    Ref<int> ref;
    std::shared_ptr<int> notified = std::make_shared<int>(0);
    Subscription sub;

    Counted(std::shared_ptr<BatchUpdateManager> m) : ref(RefImpl<int>::create(0, std::move(m))) {
        auto n = notified;
        sub = ref.listenChanges([n] { ++*n; });
    }
};

TEST(BatchUpdatesTest, TenMarksBetweenFramesGiveOneNotification) {
    auto manager = std::make_shared<BatchUpdateManager>();
    int schedules = 0;
    manager->setScheduler([&] { ++schedules; });
    Counted value(manager);
    for (int i = 1; i <= 10; ++i)
        value.ref.set(i);
    EXPECT_EQ(*value.notified, 0) << "nothing is notified before the flush";
    EXPECT_EQ(schedules, 1);
    manager->flush();
    EXPECT_EQ(*value.notified, 1);
    manager->flush();
    EXPECT_EQ(*value.notified, 1);
}

TEST(BatchUpdatesTest, AMarkMadeDuringAFlushIsNotifiedAtTheNextFlush) {
    auto manager = std::make_shared<BatchUpdateManager>();
    int schedules = 0;
    manager->setScheduler([&] { ++schedules; });
    Counted first(manager);
    Counted second(manager);
    Subscription chain = first.ref.listenChanges([&] { second.ref.set(second.ref.impl->value + 1); });
    first.ref.set(1);
    manager->flush();
    EXPECT_EQ(*first.notified, 1);
    EXPECT_EQ(*second.notified, 0) << "not in the same flush";
    EXPECT_EQ(schedules, 2) << "the flush asked for another one";
    manager->flush();
    EXPECT_EQ(*second.notified, 1);
}

TEST(BatchUpdatesTest, AValueDestroyedBeforeTheFlushIsSkipped) {
    auto manager = std::make_shared<BatchUpdateManager>();
    Counted kept(manager);
    auto notified = std::make_shared<int>(0);
    {
        std::optional<Counted> gone(std::in_place, manager);
        notified = gone->notified;
        gone->ref.set(5);
        kept.ref.set(5);
    }
    manager->flush();  // must not touch the destroyed value (the sanitizer build checks)
    EXPECT_EQ(*notified, 0);
    EXPECT_EQ(*kept.notified, 1);
    EXPECT_EQ(manager->pendingCount(), 0u);
}

TEST(BatchUpdatesTest, AThrowingListenerDoesNotCostTheOthersTheirNotification) {
    auto manager = std::make_shared<BatchUpdateManager>();
    Counted first(manager);
    Counted bad(manager);
    Counted second(manager);
    Subscription throwing = bad.ref.listenChanges([] { throw std::runtime_error("listener failed"); });
    first.ref.set(1);
    bad.ref.set(1);
    second.ref.set(1);
    EXPECT_THROW(manager->flush(), std::runtime_error);
    EXPECT_EQ(*first.notified + *second.notified, 2) << "both values were still notified";
    second.ref.set(2);
    manager->flush();  // the manager is not stuck after the failure
    EXPECT_EQ(*second.notified, 2);
}

}  // namespace
}  // namespace lumo
