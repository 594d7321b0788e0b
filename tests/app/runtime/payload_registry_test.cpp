#include "app/runtime/payload_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "app/runtime/main_frame_payloads.h"

namespace quorv {
namespace {

TEST(PayloadRegistryTest, TokensAreUniqueNonZeroAndWorkOnce) {
    PayloadRegistry<std::string> texts;
    PayloadRegistry<ScheduleTaskContext> tasks;
    const std::uintptr_t a = texts.Add("first");
    const std::uintptr_t b = tasks.Add({"id", "name", "action", "trigger"});
    const std::uintptr_t c = texts.Add("second");
    EXPECT_NE(a, 0u);
    EXPECT_EQ((std::set<std::uintptr_t>{a, b, c}).size(), 3u);

    EXPECT_FALSE(texts.Take(b).has_value()) << "a token of another kind finds nothing";
    EXPECT_FALSE(texts.Take(0).has_value());
    EXPECT_EQ(texts.Take(c), "second");
    EXPECT_FALSE(texts.Take(c).has_value()) << "a repeated message finds nothing";
    EXPECT_EQ(tasks.Take(b)->trigger, "trigger");
    EXPECT_EQ(texts.Size(), 1u);
}

TEST(PayloadRegistryTest, ClearFreesEveryPayloadUnused) {
    PayloadRegistry<std::shared_ptr<int>> registry;
    auto payload = std::make_shared<int>(7);
    std::weak_ptr<int> watch = payload;
    const std::uintptr_t token = registry.Add(payload);
    registry.Add(payload);
    payload.reset();
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(registry.Clear(), 2u);
    EXPECT_TRUE(watch.expired());
    EXPECT_FALSE(registry.Take(token).has_value());
    EXPECT_EQ(registry.Clear(), 0u);
}

TEST(PayloadRegistryTest, ConcurrentAddsGetDistinctTokens) {
    PayloadRegistry<int> registry;
    std::vector<std::vector<std::uintptr_t>> tokens(4);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&registry, &mine = tokens[t], t] {
            for (int i = 0; i < 500; ++i) {
                mine.push_back(registry.Add(t * 1000 + i));
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    std::set<std::uintptr_t> all;
    for (const auto& mine : tokens) {
        all.insert(mine.begin(), mine.end());
    }
    EXPECT_EQ(all.size(), 2000u);
    EXPECT_EQ(registry.Size(), 2000u);
    EXPECT_EQ(registry.Take(tokens[2][10]), 2010);
}

}  // namespace
}  // namespace quorv
