#include "base/thread_names.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

std::string NameOf(std::uint32_t id, std::size_t capacity = base::kThreadNameCapacity) {
    std::vector<char> out(capacity, 'x');
    const bool found = base::ThreadNameOf(id, out.data(), out.size());
    EXPECT_EQ(found, out[0] != '\0');
    return out.data();
}

TEST(ThreadNames, AThreadIsFoundByItsIdUntilItForgetsItsName) {
    base::NameThread(4001, "render KeyEcho");
    base::NameThread(4002, "hook");
    EXPECT_EQ(NameOf(4001), "render KeyEcho");
    EXPECT_EQ(NameOf(4002), "hook");
    base::NameThread(4001, "render Tips");
    EXPECT_EQ(NameOf(4001), "render Tips") << "a new name replaces the old";
    base::ForgetThreadName(4001);
    EXPECT_EQ(NameOf(4001), "");
    EXPECT_EQ(NameOf(4002), "hook");
    EXPECT_EQ(NameOf(4999), "") << "never named";
    EXPECT_EQ(NameOf(0), "");
    base::ForgetThreadName(4002);
}

TEST(ThreadNames, LongNamesAndSmallBuffersAreCut) {
    const std::string longName(100, 'n');
    base::NameThread(4101, longName);
    EXPECT_EQ(NameOf(4101), std::string(base::kThreadNameCapacity - 1, 'n'));
    EXPECT_EQ(NameOf(4101, 5), "nnnn");
    base::ForgetThreadName(4101);
}

TEST(ThreadNames, AFullTableKeepsTheNamesItHas) {
    std::vector<std::uint32_t> named;
    for (std::uint32_t id = 5000; id < 5400; ++id) {
        base::NameThread(id, "worker");
        named.push_back(id);
    }
    EXPECT_EQ(NameOf(5000), "worker");
    EXPECT_EQ(NameOf(5399), "") << "beyond the table: not kept";
    for (const std::uint32_t id : named)
        base::ForgetThreadName(id);
    base::NameThread(5399, "late");
    EXPECT_EQ(NameOf(5399), "late") << "entries are free again";
    base::ForgetThreadName(5399);
}

TEST(ThreadNames, AThreadRenamingItselfIsReadWholeFromAnotherThread) {
    std::atomic<std::uint32_t> id{0};
    std::atomic<bool> done{false};
    std::thread worker([&] {
        base::NameCurrentThread("pool 1");
        id.store(base::CurrentThreadId());
        for (int i = 0; i < 20000; ++i)
            base::NameCurrentThread(i % 2 == 0 ? "pool 1" : "pool 22");
        done.store(true);
    });
    while (id.load() == 0) {
    }
    int reads = 0;
    while (!done.load() || reads == 0) {
        const std::string name = NameOf(id.load());
        ASSERT_EQ(name.rfind("pool ", 0), 0u) << name;
        ++reads;
    }
    worker.join();
    EXPECT_EQ(NameOf(id.load()), "pool 22");
    base::ForgetThreadName(id.load());
}

}  // namespace
