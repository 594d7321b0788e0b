#include "app/util/crash_safe_table.h"

#include <gtest/gtest.h>

#include <atomic>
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

// Writers add and remove records of their own while a reader compares and copies every record: a record
// is never read while its slot is filled again, each writer always finds its own record (a slot another
// thread holds for a moment is waited for, not passed over), and no slot is lost.
TEST(CrashSafeTableTest, ConcurrentAddsRemovesAndReadsLoseNoSlot) {
    constexpr int kWriters = 4;
    constexpr int kRounds = 2000;
    CrashSafeTable<int, 64> table;
    std::atomic<int> writersLeft{kWriters};
    std::atomic<int> missed{0};
    std::atomic<int> strangers{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kWriters; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const int value = t * 100000 + round;
                if (!table.Add(value))
                    continue;
                if (!table.Contains([value](int r) { return r == value; }))
                    ++missed;
                table.RemoveIf([value](int r) { return r == value; });
                if (table.Contains([value](int r) { return r == value; }))
                    ++missed;
            }
            table.Add(-1 - t);  // each writer leaves one record, a value no round removes
            --writersLeft;
        });
    }
    threads.emplace_back([&] {
        const auto written = [](int r) { return r < 0 || (r / 100000 < kWriters && r % 100000 < kRounds); };
        while (writersLeft.load() > 0) {
            table.ForEach([&](int r) { strangers += written(r) ? 0 : 1; });
            table.Contains([](int r) { return r == -1; });
        }
    });
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(missed.load(), 0);
    EXPECT_EQ(strangers.load(), 0);
    EXPECT_EQ(table.Count(), 4u);
    for (int t = 0; t < kWriters; ++t)
        EXPECT_TRUE(table.Contains([t](int r) { return r == -1 - t; }));
}

}  // namespace
}  // namespace quorv::Utils
