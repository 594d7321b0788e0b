#include "app/frames/loop_registry.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

struct FakeLoop {};

TEST(ThreadLoopRegistryTest, OneLoopPerThreadWhileInitialised) {
    ThreadLoopRegistry<FakeLoop> registry;
    FakeLoop a, b;
    EXPECT_FALSE(registry.Add(1, &a)) << "no registry before Init";
    EXPECT_EQ(registry.Find(1), nullptr);

    ASSERT_TRUE(registry.Init());
    EXPECT_FALSE(registry.Init());
    EXPECT_TRUE(registry.Add(1, &a));
    EXPECT_FALSE(registry.Add(1, &b)) << "the thread already has a loop";
    EXPECT_FALSE(registry.Add(2, nullptr));
    EXPECT_TRUE(registry.Add(2, &b));
    EXPECT_EQ(registry.Find(1), &a);
    EXPECT_EQ(registry.Find(2), &b);
    EXPECT_EQ(registry.Find(3), nullptr);

    EXPECT_TRUE(registry.Remove(1));
    EXPECT_FALSE(registry.Remove(1));
    EXPECT_EQ(registry.Find(1), nullptr);

    registry.Term();
    EXPECT_FALSE(registry.IsInitialized());
    EXPECT_EQ(registry.Find(2), nullptr);
    EXPECT_FALSE(registry.Remove(2));
    ASSERT_TRUE(registry.Init()) << "a terminated module can start again, empty";
    EXPECT_EQ(registry.Find(2), nullptr);
}

}  // namespace
}  // namespace quorv
