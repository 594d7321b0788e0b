// What unpaired devices can do to a running service: their names are bounded and cleaned, their
// records stay within the table of unpaired devices and go with their sessions, and their pairing
// requests reach the user one at a time, at a bounded rate, and not again soon after a decline.

#include <gtest/gtest.h>

#include "devices/peer_text.h"
#include "devices/service_session.h"
#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::ClosedWith;
using test::FakeIdentity;
using test::FakePeer;
using test::LogCapture;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

using test::kOtherId;
using test::kPeerId;

// A device id of 32 hex digits from a number.
std::string NumberedId(std::size_t n) {
    const std::string digits = std::to_string(n);
    return "11" + std::string(30 - digits.size(), '0') + digits;
}

std::size_t Records(ServiceUnderTest& service) {
    return service.Run<std::size_t>([](Impl& s) { return s.peers.size(); });
}

TEST(StrangerTest, AHelloNameIsCutAndCleanedOrRefusedBeyondTheHardLimit) {
    const struct {
        const char* name;
        std::string sent;
        std::string kept;  // empty: the hello is refused
        const char* reason;
    } cases[] = {
        {"short", "Desk", "Desk", nullptr},
        {"long", std::string(100, 'x'), std::string(kMaxPeerNameBytes, 'x'), nullptr},
        {"reordering and control characters",
         "a\xE2\x80\xAE"
         "b\x07"
         "c",
         "abc", nullptr},
        {"only control characters", "\x01\x02", kPeerId, nullptr},
        {"at the hard limit", std::string(kMaxHelloNameBytes, 'y'), std::string(kMaxPeerNameBytes, 'y'), nullptr},
        {"900 KiB", std::string(900 * 1024, 'z'), "", "hello name too long"},
        {"a mebibyte", std::string(1 << 20, 'z'), "", "invalid frame"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ServiceUnderTest service;
        FakeIdentity identity(kPeerId);
        FakePeer peer(identity);
        ASSERT_TRUE(peer.Open(service.Port(), "control", false));
        ASSERT_TRUE(peer.ReceiveType("hello"));
        nlohmann::json hello = peer.Hello("control");
        hello["name"] = c.sent;
        peer.Send(hello);
        if (c.reason) {
            EXPECT_TRUE(peer.WaitClosed());
            EXPECT_TRUE(ClosedWith(log, c.reason));
            EXPECT_TRUE(service.PeerObject(kPeerId).is_null());
            continue;
        }
        ASSERT_TRUE(WaitFor([&] { return service.HasControl(kPeerId); }));
        EXPECT_EQ(service.PeerObject(kPeerId)["name"], c.kept);
    }
}

TEST(StrangerTest, AThousandFreshIdsLeaveNoRecordsBehind) {
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    identity.name = std::string(4096, 'n');
    std::size_t most = 0;
    for (std::size_t i = 0; i < 1000; ++i) {
        identity.deviceId = NumberedId(i);
        FakePeer peer(identity);
        ASSERT_TRUE(peer.Open(service.Port())) << i;
        peer.Close();
        most = std::max(most, Records(service));
    }
    EXPECT_LE(most, 64u);
    // Each record goes with its session: once every connection has closed none is left.
    ASSERT_TRUE(WaitFor([&] {
        return service.Run<bool>([](Impl& s) {
            for (const auto& weak : s.sessions)
                if (const auto session = weak.lock(); session && session->socket.is_open() && !session->closed)
                    return false;
            return true;
        });
    }));
    EXPECT_EQ(Records(service), 0u);
    EXPECT_EQ(service.Snapshot()["peers"].size(), 0u);
}

TEST(StrangerTest, StrangersInSessionsShareTheTableOfUnpairedDevices) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    std::vector<std::unique_ptr<FakePeer>> held;
    for (std::size_t i = 0; i < 64; ++i) {
        identity.deviceId = NumberedId(i);
        held.push_back(std::make_unique<FakePeer>(identity));
        ASSERT_TRUE(held.back()->Open(service.Port())) << i;
        ASSERT_TRUE(WaitFor([&] { return service.HasControl(identity.deviceId); })) << i;
    }
    identity.deviceId = NumberedId(64);
    FakePeer oneMore(identity);
    ASSERT_TRUE(oneMore.Open(service.Port()));
    EXPECT_TRUE(oneMore.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "too many unpaired devices"));
    EXPECT_EQ(Records(service), 64u);
    // A paired device's record is no unpaired one's and is never refused.
    FakeIdentity paired(kOtherId);
    service.Trust(kOtherId, paired.fingerprint);
    FakePeer device(paired);
    ASSERT_TRUE(device.Open(service.Port()));
    EXPECT_TRUE(WaitFor([&] { return service.PeerObject(kOtherId)["connected"] == true; }));
}

TEST(StrangerTest, AFloodOfRefusedConnectionsWritesABoundedNumberOfLines) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    const auto refuseOne = [&] {
        FakePeer peer(identity);
        ASSERT_TRUE(peer.Connect(service.Port()));
        peer.SendPlainText("{}");
        EXPECT_TRUE(peer.WaitClosed());
    };
    for (std::size_t i = 0; i < 3 * kLogLinesPerMinute; ++i)
        refuseOne();
    EXPECT_EQ(log.Count("closed: application before handshake"), kLogLinesPerMinute);
    {
        std::lock_guard lock(service.env.mutex);
        service.env.now += 61s;
    }
    refuseOne();
    EXPECT_EQ(log.Count("closed: application before handshake"), kLogLinesPerMinute + 1);
    EXPECT_TRUE(log.Contains("; " + std::to_string(2 * kLogLinesPerMinute) + " such lines left out"));
}

class PairingRequestLimitTest : public ::testing::Test {
protected:
    // Times the settings window was brought forward.
    int Forwarded() {
        service.Do([](Impl&) {});
        service.env.ui.RunAll();
        int n = 0;
        for (const auto& shown : service.env.shown)
            n += shown.bringForward;
        return n;
    }
    void Advance(std::chrono::seconds by) {
        std::lock_guard lock(service.env.mutex);
        service.env.now += by;
    }
    bool Incoming(const std::string& id) {
        const auto peer = service.PeerObject(id);
        return peer.is_object() && peer["incoming"] == true;
    }

    LogCapture log;
    ServiceUnderTest service;
};

TEST_F(PairingRequestLimitTest, ADeclinedDeviceIsRefusedWithoutAskingForFiveMinutes) {
    FakeIdentity identity(kPeerId);
    FakePeer first(identity);
    ASSERT_TRUE(first.Open(service.Port()));
    ASSERT_EQ(first.AskToPair().size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return Incoming(kPeerId); }));
    EXPECT_EQ(Forwarded(), 1);
    service.manager->RespondToPairing(kPeerId, false);
    EXPECT_TRUE(first.ReceiveType("pair_reject"));
    EXPECT_TRUE(first.WaitClosed());
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));

    const struct {
        std::chrono::seconds later;
        bool asked;
    } attempts[] = {{0s, false}, {299s, false}, {2s, true}};
    for (const auto& attempt : attempts) {
        Advance(attempt.later);
        FakePeer again(identity);
        ASSERT_TRUE(again.Open(service.Port()));
        const std::string code = again.AskToPair();
        if (attempt.asked) {
            EXPECT_EQ(code.size(), 6u);
            EXPECT_TRUE(WaitFor([&] { return Incoming(kPeerId); }));
        } else {
            EXPECT_TRUE(code.empty());
            EXPECT_TRUE(WaitFor([&] { return ClosedWith(log, "pairing declined recently"); }));
            EXPECT_FALSE(Incoming(kPeerId));
        }
        again.Close();
        ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));
    }
    EXPECT_EQ(log.Count("pairing request from"), 2u);
}

TEST_F(PairingRequestLimitTest, OneRequestIsShownAtATime) {
    FakeIdentity a(kPeerId);
    FakeIdentity b(kOtherId);
    FakePeer asking(a);
    ASSERT_TRUE(asking.Open(service.Port()));
    ASSERT_EQ(asking.AskToPair().size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return Incoming(kPeerId); }));
    FakePeer second(b);
    ASSERT_TRUE(second.Open(service.Port()));
    EXPECT_TRUE(second.AskToPair().empty());
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "another pairing request waits for an answer"));
    EXPECT_FALSE(Incoming(kOtherId));
    EXPECT_EQ(Forwarded(), 1);
    // Once the first is answered the next may ask.
    service.manager->RespondToPairing(kPeerId, false);
    ASSERT_TRUE(asking.WaitClosed());
    FakePeer third(b);
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kOtherId); }));
    ASSERT_TRUE(third.Open(service.Port()));
    EXPECT_EQ(third.AskToPair().size(), 6u);
    EXPECT_TRUE(WaitFor([&] { return Incoming(kOtherId); }));
}

TEST_F(PairingRequestLimitTest, ThirtyFreshIdsReachTheUserThreeTimesAMinute) {
    FakeIdentity identity(kPeerId);
    std::size_t asked = 0;
    for (std::size_t i = 0; i < 30; ++i) {
        identity.deviceId = NumberedId(i);
        FakePeer peer(identity);
        ASSERT_TRUE(peer.Open(service.Port())) << i;
        asked += !peer.AskToPair().empty();
        peer.Close();
        ASSERT_TRUE(WaitFor([&] { return !service.HasControl(identity.deviceId); })) << i;
    }
    EXPECT_EQ(asked, 3u);
    EXPECT_EQ(log.Count("pairing request from"), 3u);
    EXPECT_EQ(log.Count("further ones are refused"), 1u);
    EXPECT_LE(Forwarded(), 3);
    // A minute later requests are taken again.
    Advance(61s);
    identity.deviceId = NumberedId(30);
    FakePeer later(identity);
    ASSERT_TRUE(later.Open(service.Port()));
    EXPECT_EQ(later.AskToPair().size(), 6u);
}

}  // namespace
}  // namespace quorv
