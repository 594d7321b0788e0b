// Two services finding each other through real multicast DNS. They run inside a private network
// namespace the test makes for its own thread (root on Linux only): its loopback interface carries
// an address of its own and the multicast route, so nothing is sent on the machine's real
// interfaces. Elsewhere the test is skipped.

#include <gtest/gtest.h>

#if defined(__linux__)
#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <thread>

#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

bool Sees(ServiceUnderTest& service, const std::string& id) {
    return service.Run<bool>([id](Impl& s) {
        const auto found = s.peers.find(id);
        return found != s.peers.end() && found->second.port != 0;
    });
}

// What the service knows of the other devices, for a failure message: each id with its port and state.
std::string Known(ServiceUnderTest& service) {
    return service.Run<std::string>([](Impl& s) {
        std::string text = s.receiveLogged ? "heard multicast;" : "heard no multicast;";
        for (const auto& [id, peer] : s.peers) {
            text += " " + id + " port " + std::to_string(peer.port);
            if (peer.connecting)
                text += " connecting";
            if (peer.connected)
                text += " connected";
        }
        return text;
    });
}

bool Connecting(ServiceUnderTest& service, const std::string& id) {
    return service.Run<bool>([id](Impl& s) {
        const auto found = s.peers.find(id);
        return found != s.peers.end() && (found->second.connecting || found->second.connected);
    });
}

TEST(DiscoveryOnTheWire, TwoPeersFindEachOtherAndOnlyTheSmallerIdDials) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a private network namespace needs root";
    bool isolated = false;
    std::thread peerThread([&] {
        // The namespace belongs to this thread and everything it starts; the rest of the test
        // program keeps the machine's.
        if (::unshare(CLONE_NEWNET) != 0)
            return;
        // A global-scope address on loopback gives the announcements a source the peers can dial.
        if (std::system("ip link set lo up && ip link set lo multicast on && ip addr add 10.99.0.1/32 dev lo && "
                        "ip route add 224.0.0.0/4 dev lo src 10.99.0.1") != 0)
            return;
        isolated = true;
        test::TempFolder folderA, folderB;
        ServiceUnderTest a(test::SlowTimings(), &folderA.path(), true);
        ServiceUnderTest b(test::SlowTimings(), &folderB.path(), true);
        // Each hears the other's start-up announcement or the answer to its start-up query (about a
        // second); the limit is far above that, for a loaded machine.
        const auto report = [&] { return "a (" + a.Id() + "): " + Known(a) + "\nb (" + b.Id() + "): " + Known(b); };
        ASSERT_TRUE(WaitFor([&] { return Sees(a, b.Id()) && Sees(b, a.Id()); }, 60s)) << report();
        EXPECT_EQ(a.Run<std::uint16_t>([id = b.Id()](Impl& s) { return s.peers.at(id).port; }), b.Port());
        EXPECT_FALSE(Connecting(a, b.Id()));  // not paired: nobody dials

        // Paired both ways: at the next announcements only the smaller id dials, and they connect.
        ServiceUnderTest& smaller = DeviceIdLess(a.Id(), b.Id()) ? a : b;
        ServiceUnderTest& larger = &smaller == &a ? b : a;
        larger.Trust(smaller.Id(), smaller.Fingerprint());
        EXPECT_TRUE(WaitFor([&] { return Sees(larger, smaller.Id()); }, 60s)) << report();
        EXPECT_FALSE(Connecting(larger, smaller.Id()));
        smaller.Trust(larger.Id(), larger.Fingerprint());
        // The smaller id dials at the larger's next announcement (every 5 s).
        EXPECT_TRUE(WaitFor(
            [&] {
                return larger.PeerObject(smaller.Id()).value("connected", false) &&
                       smaller.PeerObject(larger.Id()).value("connected", false);
            },
            60s))
            << report();
    });
    peerThread.join();
    if (!isolated)
        GTEST_SKIP() << "no private network namespace could be made";
}

}  // namespace
}  // namespace quorv
#endif
