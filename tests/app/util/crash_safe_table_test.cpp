#include "app/util/crash_safe_table.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace quorv::Utils {
namespace {

TEST(CrashSafeTableTest, FillsFreesVisitsAndTakesRecords) {
    CrashSafeTable<int, 3> table;
    EXPECT_TRUE(table.Add(1));
    EXPECT_TRUE(table.Add(2));
    EXPECT_TRUE(table.Add(3));
    EXPECT_FALSE(table.Add(4)) << "full";
    EXPECT_EQ(table.Count(), 3u);

    table.RemoveIf([](int r) { return r == 2; });
    EXPECT_FALSE(table.Contains([](int r) { return r == 2; }));
    EXPECT_TRUE(table.Add(5)) << "a freed slot is reused";

    std::vector<int> seen;
    table.ForEach([&](int r) { seen.push_back(r); });
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(table.Count(), 3u) << "visiting keeps the records";

    seen.clear();
    table.TakeEach([&](int r) { seen.push_back(r); });
    EXPECT_EQ(seen, (std::vector<int>{1, 5, 3}));
    EXPECT_EQ(table.Count(), 0u);
    table.TakeEach([&](int) { ADD_FAILURE() << "nothing left to take"; });
}

TEST(CrashSafeTableTest, ConcurrentAddsAndRemovesLoseNoSlot) {
    CrashSafeTable<int, 64> table;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&table, t] {
            for (int round = 0; round < 2000; ++round) {
                const int value = t * 100000 + round;
                if (table.Add(value))
                    table.RemoveIf([value](int r) { return r == value; });
            }
            table.Add(-1 - t);  // each thread leaves one record, a value no round removes
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(table.Count(), 4u);
    for (int t = 0; t < 4; ++t)
        EXPECT_TRUE(table.Contains([t](int r) { return r == -1 - t; }));
}

}  // namespace
}  // namespace quorv::Utils
