// What unpaired devices can do to a running service: their names are bounded and cleaned, their
// records stay within the table of unpaired devices and go with their sessions, and their pairing
// requests reach the user one at a time, at a bounded rate, and not again soon after a decline.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <deque>
#include <thread>

#include "devices/mdns_message.h"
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
        {"invisible characters",
         "Off\xE2\x80\x8B"
         "ice\xEF\xBB\xBF-\xE2\x81\xA0PC\xF3\xA0\x80\x81",
         "Office-PC", nullptr},
        {"only invisible characters", "\xE2\x80\x8D\xEF\xBF\xB9", kPeerId, nullptr},
        {"at the hard limit", std::string(kMaxHelloNameBytes, 'y'), std::string(kMaxPeerNameBytes, 'y'), nullptr},
        {"8 KiB", std::string(8 * 1024, 'z'), "", "hello name too long"},
        // Before its hello is accepted an unpaired device's frame is at most 16 KiB.
        {"900 KiB", std::string(900 * 1024, 'z'), "", "invalid frame"},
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

// A loopback address of its own for the n-th stranger (127.0.1.n, 127.0.2.n, ...).
asio::ip::address_v4 StrangerAddress(std::size_t n) {
    return asio::ip::address_v4(
        {127, static_cast<std::uint8_t>(1 + n / 250), static_cast<std::uint8_t>(1 + n % 250), 1});
}

// Hands the service an announcement of the device as heard from `from`.
void AnnounceTo(ServiceUnderTest& service, const FakeIdentity& device, std::uint16_t port, asio::ip::address_v4 from) {
    MdnsAnnouncementFields fields;
    fields.deviceId = device.deviceId;
    fields.deviceName = device.name;
    fields.fingerprint = device.fingerprint;
    fields.sessionPort = port;
    const auto datagram = BuildMdnsAnnouncement(fields, 0);
    service.Do([datagram, from](Impl& s) {
        const std::size_t size = std::min(datagram.size(), s.mdnsBuffer.size());
        std::copy_n(datagram.begin(), size, s.mdnsBuffer.begin());
        s.HandleMdnsMessage(size, asio::ip::udp::endpoint(from, 5353));
    });
}

TEST(StrangerTest, IdleStrangersDoNotKeepANewDeviceOutOfTheList) {
    LogCapture log;
    ServiceUnderTest service;
    // A device announced before the strangers came.
    FakeIdentity announced("0a" + std::string(30, 'c'));
    announced.name = "Announced";
    AnnounceTo(service, announced, 4000, asio::ip::address_v4({127, 0, 0, 9}));
    FakeIdentity identity(kPeerId);
    std::vector<std::unique_ptr<FakePeer>> held;
    for (std::size_t i = 0; i < 64; ++i) {
        identity.deviceId = NumberedId(i);
        held.push_back(std::make_unique<FakePeer>(identity));
        held.back()->source = StrangerAddress(i);
        ASSERT_TRUE(held.back()->Open(service.Port())) << i;
        ASSERT_TRUE(WaitFor([&] { return service.HasControl(identity.deviceId); })) << i;
    }
    EXPECT_EQ(Records(service), 64u);
    // A new device gets in: the oldest idle stranger's session makes room.
    FakeIdentity newcomer(kOtherId);
    newcomer.name = "Newcomer";
    FakePeer device(newcomer);
    device.source = StrangerAddress(100);
    ASSERT_TRUE(device.Open(service.Port()));
    EXPECT_TRUE(WaitFor([&] { return service.HasControl(kOtherId); }));
    EXPECT_TRUE(held.front()->WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "too many unpaired devices"));
    EXPECT_EQ(Records(service), 64u);
    EXPECT_EQ(service.PeerObject(kOtherId)["name"], "Newcomer");
    EXPECT_EQ(service.PeerObject(announced.deviceId)["name"], "Announced");
    // A paired device's record is no unpaired one's and is never refused.
    FakeIdentity paired("0b" + std::string(30, 'd'));
    service.Trust(paired.deviceId, paired.fingerprint);
    FakePeer pairedDevice(paired);
    ASSERT_TRUE(pairedDevice.Open(service.Port()));
    EXPECT_TRUE(WaitFor([&] { return service.PeerObject(paired.deviceId)["connected"] == true; }));
}

TEST(StrangerTest, OneAddressHoldsAFewIdleStrangersAtMost) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    std::vector<std::unique_ptr<FakePeer>> held;
    for (std::size_t i = 0; i < kMaxIdleStrangersPerAddress + 2; ++i) {
        identity.deviceId = NumberedId(i);
        held.push_back(std::make_unique<FakePeer>(identity));
        held.back()->source = asio::ip::address_v4({127, 0, 0, 2});
        ASSERT_TRUE(held.back()->Open(service.Port())) << i;
        ASSERT_TRUE(WaitFor([&] { return service.HasControl(identity.deviceId); })) << i;
    }
    // The two oldest went; the others stay.
    EXPECT_TRUE(held[0]->WaitClosed());
    EXPECT_TRUE(held[1]->WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "too many unpaired connections from one address"));
    for (std::size_t i = 2; i < held.size(); ++i)
        EXPECT_TRUE(service.HasControl(NumberedId(i))) << i;
    EXPECT_EQ(Records(service), kMaxIdleStrangersPerAddress);
}

TEST(StrangerTest, OfTwoUnpairedSessionsUnderOneIdTheAnnouncedDevicesStays) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity honest(kPeerId);
    FakeIdentity squatter(kPeerId);  // the same public id with a key of its own
    squatter.name = "Squatter";
    const asio::ip::address_v4 honestAddress({127, 0, 0, 9});
    AnnounceTo(service, honest, 4000, honestAddress);
    FakePeer first(squatter);
    first.source = asio::ip::address_v4({127, 0, 0, 2});
    ASSERT_TRUE(first.Open(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return service.HasControl(kPeerId); }));
    FakePeer device(honest);
    device.source = honestAddress;
    ASSERT_TRUE(device.Open(service.Port()));
    EXPECT_TRUE(first.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "control channel replaced by the announced device"));
    EXPECT_TRUE(device.StaysOpen(200ms));
    // A second stranger under the id, from elsewhere, does not replace the announced device.
    FakePeer second(squatter);
    second.source = asio::ip::address_v4({127, 0, 0, 3});
    ASSERT_TRUE(second.Open(service.Port()));
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "untrusted control channel already exists"));
    EXPECT_EQ(service.PeerObject(kPeerId)["fingerprint"], "");
    EXPECT_TRUE(device.StaysOpen(100ms));
}

TEST(StrangerTest, AHelloRefusedHalfWayLeavesNothingBehind) {
    const struct {
        const char* name;
        nlohmann::json members;
        const char* reason;
    } cases[] = {
        {"numeric display id", {{"displays", {{{"id", 7}, {"x", 0}}}}}, "hello displays"},
        {"display position as text", {{"displays", {{{"id", "D1"}, {"x", "left"}}}}}, "hello displays"},
        {"numeric name", {{"name", 5}}, "hello fields"},
        {"screen width as text", {{"screen_width", "wide"}}, "hello fields"},
        {"channel as a number", {{"channel", 1}}, "hello fields"},
        {"id in upper case", {{"device_id", "00" + std::string(30, 'A')}}, "invalid identity"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        ServiceUnderTest service;
        FakeIdentity identity(kPeerId);
        identity.name = "Office-PC";
        for (int attempt = 0; attempt < 3; ++attempt) {
            FakePeer peer(identity);
            ASSERT_TRUE(peer.Open(service.Port(), "control", false));
            ASSERT_TRUE(peer.ReceiveType("hello"));
            nlohmann::json hello = peer.Hello("control");
            hello.update(c.members);
            peer.Send(hello);
            EXPECT_TRUE(peer.WaitClosed());
        }
        EXPECT_TRUE(ClosedWith(log, c.reason));
        EXPECT_EQ(Records(service), 0u);
        EXPECT_EQ(service.Snapshot()["peers"].size(), 0u);
    }
}

TEST(StrangerTest, IdsAreTakenOnlyInLowerCase) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity paired(kOtherId);
    service.Trust(kOtherId, paired.fingerprint);
    const auto upper = [](std::string id) {
        for (char& c : id)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        return id;
    };
    // A stranger's key under an id in upper case: the service's own id, a paired device's id, a new one.
    for (const std::string& id : {upper(service.Id()), upper(kOtherId), upper("00" + std::string(30, 'e'))}) {
        SCOPED_TRACE(id);
        FakeIdentity stranger(id);
        FakePeer peer(stranger);
        EXPECT_FALSE(peer.Open(service.Port()));
        EXPECT_TRUE(peer.WaitClosed());
    }
    EXPECT_EQ(log.Count("closed: handshake fields"), 3u);
    EXPECT_EQ(Records(service), 1u);
    EXPECT_EQ(service.PeerObject(kOtherId)["connected"], false);
}

TEST(StrangerTest, AnUnpairedDevicesFrameIsAtMostSixteenKibibytes) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    FakePeer peer(identity);
    ASSERT_TRUE(peer.Open(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return service.HasControl(kPeerId); }));
    // Only the length of a frame of a mebibyte: refused from its header.
    peer.SendBytes({0x00, 0x10, 0x00, 0x00});
    EXPECT_TRUE(peer.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "invalid frame"));
}

TEST(StrangerTest, AFrameBufferGrowsWithTheBytesThatArrive) {
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);
    FakePeer peer(identity);
    ASSERT_TRUE(peer.Open(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
    // A paired device announces a frame of a mebibyte and sends ten bytes of it.
    peer.SendBytes({0x00, 0x10, 0x00, 0x00, 0x17, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const auto capacity = [&] {
        return service.Run<std::size_t>([](Impl& s) {
            const auto found = s.controlSessions.find(kPeerId);
            return found == s.controlSessions.end() ? 0 : found->second->bodyBuffer.capacity();
        });
    };
    const auto reading = [&] {
        return service.Run<std::size_t>([](Impl& s) {
            const auto found = s.controlSessions.find(kPeerId);
            return found == s.controlSessions.end() ? 0 : found->second->bodyBuffer.size();
        });
    };
    // The body is being read once the buffer has grown past what the hello took.
    ASSERT_TRUE(WaitFor([&] { return reading() >= kMaxHandshakeFramePayload; }));
    EXPECT_LE(capacity(), 2 * kMaxHandshakeFramePayload);
    EXPECT_TRUE(service.HasControl(kPeerId));
}

TEST(StrangerTest, SilentConnectionsFromOneAddressPushOutOnlyTheirOwn) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);
    const auto unidentified = [&] { return service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }); };
    // The paired device's connection is accepted and its handshake not yet sent.
    FakePeer device(identity);
    device.source = asio::ip::address_v4({127, 0, 0, 3});
    ASSERT_TRUE(device.Connect(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return unidentified() == 1; }));
    // Then a flood of connections from another address that say nothing.
    std::vector<std::unique_ptr<FakePeer>> flood;
    FakeIdentity stranger(kOtherId);
    for (std::size_t i = 0; i < 4 * kMaxUnidentifiedSessions; ++i) {
        flood.push_back(std::make_unique<FakePeer>(stranger));
        flood.back()->source = asio::ip::address_v4({127, 0, 0, 2});
        ASSERT_TRUE(flood.back()->Connect(service.Port())) << i;
    }
    for (std::size_t i = 0; i + kMaxUnidentifiedPerAddress < flood.size(); ++i)
        ASSERT_TRUE(flood[i]->WaitClosed()) << i;
    // The paired device's connection is still there and gets through.
    const auto message = device.Signed(device.CryptoClient("control"));
    device.SendPlain(message);
    ASSERT_TRUE(device.FinishClientHandshake(message));
    ASSERT_TRUE(device.ReceiveType("hello"));
    device.Send(device.Hello("control"));
    EXPECT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
    // The flood wrote a few lines, not one a connection.
    EXPECT_GE(log.Count("wait for their hello"), 1u);
    EXPECT_LE(log.Count("wait for their hello"), kRepeatedLinesPerMinute);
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
    service.Answer(kPeerId, false);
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
    service.Answer(kPeerId, false);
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

TEST(StrangerTest, APairedDeviceReconnectsUnderChurnFromOneAddress) {
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);
    // The slowest of ten reconnects of the paired device from 127.0.0.3.
    const auto worstReconnect = [&] {
        std::chrono::steady_clock::duration worst{};
        for (int attempt = 0; attempt < 10; ++attempt) {
            const auto start = std::chrono::steady_clock::now();
            FakePeer device(identity);
            device.source = asio::ip::address_v4({127, 0, 0, 3});
            EXPECT_TRUE(device.Open(service.Port())) << attempt;
            EXPECT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; })) << attempt;
            worst = std::max(worst, std::chrono::steady_clock::now() - start);
            device.Close();
            EXPECT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == false; })) << attempt;
        }
        return std::chrono::duration_cast<std::chrono::milliseconds>(worst).count();
    };
    const auto reference = worstReconnect();
    // About a thousand connections a second from one address, each left open and silent until 32
    // newer ones are open.
    std::atomic<bool> churning{true};
    std::atomic<std::size_t> made{0};
    std::thread churn([&] {
        asio::io_context context;
        std::deque<asio::ip::tcp::socket> open;
        const asio::ip::tcp::endpoint listener(asio::ip::address_v4::loopback(), service.Port());
        while (churning.load()) {
            asio::ip::tcp::socket socket(context);
            asio::error_code error;
            socket.open(asio::ip::tcp::v4(), error);
            socket.bind({asio::ip::address_v4({127, 0, 0, 2}), 0}, error);
            socket.connect(listener, error);
            if (!error) {
                open.push_back(std::move(socket));
                ++made;
            }
            if (open.size() > 32)
                open.pop_front();
            std::this_thread::sleep_for(1ms);
        }
    });
    EXPECT_TRUE(WaitFor([&] { return made.load() > 100; }));
    const auto underChurn = worstReconnect();
    churning = false;
    churn.join();
    RecordProperty("worst_reconnect_ms", static_cast<int>(underChurn));
    RecordProperty("worst_reconnect_reference_ms", static_cast<int>(reference));
    std::printf("worst reconnect: %lld ms under churn (%zu connections from one address), %lld ms without\n",
                static_cast<long long>(underChurn), made.load(), static_cast<long long>(reference));
}

TEST_F(PairingRequestLimitTest, AnAnswerToAnotherCodeIsIgnored) {
    FakeIdentity identity(kPeerId);
    FakePeer asking(identity);
    ASSERT_TRUE(asking.Open(service.Port()));
    const std::string code = asking.AskToPair();
    ASSERT_EQ(code.size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return Incoming(kPeerId); }));
    // An acceptance given to an earlier pairing's code, then the user's rejection of this one.
    service.manager->RespondToPairing(kPeerId, code == "000000" ? "111111" : "000000", true);
    service.manager->RespondToPairing(kPeerId, code, false);
    std::string answer;
    while (answer.empty()) {
        const auto message = asking.Receive();
        ASSERT_TRUE(message);
        const std::string type = message->value("type", "");
        if (type == "pair_accept" || type == "pair_reject")
            answer = type;
    }
    EXPECT_EQ(answer, "pair_reject");
}

TEST_F(PairingRequestLimitTest, ASecondRequestFromOneAddressIsToldToTryAgain) {
    FakeIdentity a(kPeerId);
    FakeIdentity b(kOtherId);
    FakePeer asking(a);
    ASSERT_TRUE(asking.Open(service.Port()));
    ASSERT_EQ(asking.AskToPair().size(), 6u);
    FakePeer second(b);
    ASSERT_TRUE(second.Open(service.Port()));
    second.Send({{"type", "pair_request"}});
    EXPECT_TRUE(second.ReceiveType("pair_busy"));
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_FALSE(Incoming(kOtherId));
    EXPECT_TRUE(Incoming(kPeerId));
}

TEST(PairingTurn, AStrangersUnansweredRequestGivesWayToAnotherAddress) {
    LogCapture log;
    ServiceUnderTest service(test::SlowTimingsWith(&SessionTimings::pairingTurn, 300ms));
    const auto incoming = [&](const std::string& id) {
        const auto peer = service.PeerObject(id);
        return peer.is_object() && peer["incoming"] == true;
    };
    FakeIdentity strangerIdentity(kPeerId);
    FakeIdentity honestIdentity(kOtherId);
    FakePeer stranger(strangerIdentity);
    stranger.source = asio::ip::address_v4({127, 0, 0, 2});
    ASSERT_TRUE(stranger.Open(service.Port()));
    ASSERT_EQ(stranger.AskToPair().size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return incoming(kPeerId); }));
    // The honest device's request waits in line; once the stranger's has gone unanswered for its
    // turn, the honest one is shown and the stranger is told to try again.
    FakePeer honest(honestIdentity);
    honest.source = asio::ip::address_v4({127, 0, 0, 3});
    ASSERT_TRUE(honest.Open(service.Port()));
    const std::string code = honest.AskToPair();
    EXPECT_EQ(code.size(), 6u);
    EXPECT_TRUE(WaitFor([&] { return incoming(kOtherId); }));
    EXPECT_TRUE(stranger.ReceiveType("pair_busy"));
    EXPECT_TRUE(stranger.WaitClosed());
    EXPECT_FALSE(incoming(kPeerId));
    // The user accepts the honest device's code.
    service.Answer(kOtherId, true);
    EXPECT_TRUE(honest.ReceiveType("pair_accept"));
}

TEST(PairingTurn, RequestsLeftAfterTheCommitmentSpendNothingAndEachAddressHasItsOwnBudget) {
    LogCapture log;
    ServiceUnderTest service;
    const auto incoming = [&](const std::string& id) {
        const auto peer = service.PeerObject(id);
        return peer.is_object() && peer["incoming"] == true;
    };
    const asio::ip::address_v4 strangerAddress({127, 0, 0, 2});
    FakeIdentity identity(kPeerId);
    // Requests dropped after the commitment: the user saw none of them.
    for (std::size_t i = 0; i < 6; ++i) {
        identity.deviceId = NumberedId(i);
        FakePeer peer(identity);
        peer.source = strangerAddress;
        ASSERT_TRUE(peer.Open(service.Port())) << i;
        peer.Send({{"type", "pair_request"}});
        ASSERT_TRUE(peer.ReceiveType("pair_commit")) << i;
        peer.Close();
        ASSERT_TRUE(WaitFor([&] { return !service.HasControl(identity.deviceId); })) << i;
    }
    // Requests shown to the user: three a minute from the address.
    for (std::size_t i = 6; i < 10; ++i) {
        identity.deviceId = NumberedId(i);
        FakePeer peer(identity);
        peer.source = strangerAddress;
        ASSERT_TRUE(peer.Open(service.Port())) << i;
        const std::string code = peer.AskToPair();
        EXPECT_EQ(code.size(), i < 9 ? 6u : 0u) << i;
        peer.Close();
        ASSERT_TRUE(WaitFor([&] { return !service.HasControl(identity.deviceId); })) << i;
    }
    EXPECT_TRUE(ClosedWith(log, "pairing requests too frequent"));
    // A device on another address still reaches the user.
    FakeIdentity honestIdentity(kOtherId);
    FakePeer honest(honestIdentity);
    honest.source = asio::ip::address_v4({127, 0, 0, 3});
    ASSERT_TRUE(honest.Open(service.Port()));
    EXPECT_EQ(honest.AskToPair().size(), 6u);
    EXPECT_TRUE(WaitFor([&] { return incoming(kOtherId); }));
}

}  // namespace
}  // namespace quorv
