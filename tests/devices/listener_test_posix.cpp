// The session listener when the process runs out of file handles: the connection waiting in the
// listener's queue cannot be taken, and the service's thread must neither spin on it nor give up the
// listener; once handles are free again the connection is taken.

#include <fcntl.h>
#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <future>
#include <vector>

#include <gtest/gtest.h>

#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::LogCapture;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

// Takes every free file handle of the process (under a lowered limit) until destroyed.
class HandleShortage {
public:
    HandleShortage() {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = std::min<rlim_t>(saved_.rlim_cur, 1024);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int fd = ::open("/dev/null", O_RDONLY); fd >= 0; fd = ::open("/dev/null", O_RDONLY))
            taken_.push_back(fd);
    }
    ~HandleShortage() { End(); }
    void End() {
        for (int fd : taken_)
            ::close(fd);
        taken_.clear();
        setrlimit(RLIMIT_NOFILE, &saved_);
    }
    bool Exhausted() const { return !taken_.empty() && ::dup(0) < 0 && errno == EMFILE; }

private:
    rlimit saved_{};
    std::vector<int> taken_;
};

// The thread the worker's jobs run on.
pthread_t ThreadOf(IoWorker& worker) {
    std::promise<pthread_t> thread;
    worker.Post([&thread] { thread.set_value(pthread_self()); });
    return thread.get_future().get();
}

// The processor time a thread has used.
std::chrono::nanoseconds CpuTime(pthread_t thread) {
    clockid_t clock{};
    timespec used{};
    if (pthread_getcpuclockid(thread, &clock) != 0 || clock_gettime(clock, &used) != 0)
        return std::chrono::nanoseconds::max();
    return std::chrono::seconds(used.tv_sec) + std::chrono::nanoseconds(used.tv_nsec);
}

TEST(ListenerTest, OutOfFileHandlesTheListenerWaitsWithoutSpinningAndTakesTheConnectionLater) {
    LogCapture log;
    ServiceUnderTest service;
    const std::uint16_t port = service.Port();
    asio::io_context context;
    asio::ip::tcp::socket client(context);
    client.open(asio::ip::tcp::v4());  // its handle is taken before the shortage
    // The undefined-behaviour checker checks the object of a virtual call once per type, through a pipe it
    // cannot open without a free handle: the error text the listener logs is made once before.
    (void)std::error_code(EMFILE, std::system_category()).message();
    const pthread_t worker = ThreadOf(service.impl->worker);

    // Nothing is checked while no handle is free (a failure's report needs some): the figures are kept.
    HandleShortage shortage;
    const bool exhausted = shortage.Exhausted();
    asio::error_code error;
    client.connect({asio::ip::address_v4::loopback(), port}, error);
    const bool refused =
        !error && WaitFor([&] { return log.Contains("the session listener cannot accept a connection"); });
    // While the shortage lasts, the service's thread sleeps between tries (a spinning one uses about all
    // of the half second).
    auto used = std::chrono::nanoseconds::max();
    std::size_t lines = 0;
    if (exhausted && !error) {
        const auto before = CpuTime(worker);
        std::this_thread::sleep_for(500ms);
        used = CpuTime(worker) - before;
        lines = log.Count("the session listener cannot accept a connection");
    }
    shortage.End();

    ASSERT_TRUE(exhausted);
    ASSERT_FALSE(error) << error.message();
    EXPECT_TRUE(refused) << log.Text();
    EXPECT_LT(used, 100ms) << used.count() << " ns of processor time";
    EXPECT_EQ(lines, 1u) << log.Text();
    EXPECT_TRUE(WaitFor([&] { return log.Contains("the session listener accepts connections again"); })) << log.Text();
    EXPECT_TRUE(WaitFor([&] { return service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }) == 1; }));
}

}  // namespace
}  // namespace quorv
