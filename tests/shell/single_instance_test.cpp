#include "shell/single_instance.h"

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(SingleInstance, AccessDeniedAndAnExistingMutexMeanAnotherCopyRuns) {
    struct Case {
        bool gotHandle;
        unsigned long lastError;
        InstanceState expected;
    };
    const Case cases[] = {
        {true, 0, InstanceState::First},
        {true, kErrorAlreadyExists, InstanceState::AlreadyRunning},
        // An elevated copy's mutex, opened from a copy at medium integrity.
        {false, kErrorAccessDenied, InstanceState::AlreadyRunning},
        {false, kErrorAlreadyExists, InstanceState::AlreadyRunning},
        // The name taken by an object of another type, or no resources: nothing says a copy runs.
        {false, 6, InstanceState::Unknown},
        {false, 8, InstanceState::Unknown},
        {false, 0, InstanceState::Unknown},
        // A handle with a stale access-denied code from before the call still is a fresh mutex.
        {true, kErrorAccessDenied, InstanceState::First},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "handle " << c.gotHandle << ", error " << c.lastError);
        EXPECT_EQ(ClassifyInstanceMutex(c.gotHandle, c.lastError), c.expected);
    }
}

}  // namespace
}  // namespace quorv
