#include "base/thread_state.h"

#include <atomic>
#include <map>
#include <thread>

#include <gtest/gtest.h>

namespace base {
namespace {

std::atomic<int> g_released{0};

struct CountedState {
    std::map<int, int> entries;  // a member with a real destructor, as the caches have
    ~CountedState() {
        if (entries.size() == 200) {
            g_released.fetch_add(1);
        }
    }
};

TEST(ThreadStateTest, EachThreadGetsItsOwnStateReleasedIntactWhenItEnds) {
    g_released = 0;
    CountedState* seen[2] = {};
    for (int t = 0; t < 2; ++t) {
        std::thread worker([&, t] {
            CountedState& state = ThreadState<CountedState>();
            EXPECT_EQ(&state, &ThreadState<CountedState>());
            for (int i = 0; i < 200; ++i) {
                state.entries[i] = i;
            }
            seen[t] = &state;
        });
        worker.join();
    }
    EXPECT_NE(seen[0], nullptr);
    EXPECT_EQ(g_released.load(), 2);  // both released, each with all its entries
}

}  // namespace
}  // namespace base
