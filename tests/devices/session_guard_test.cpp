// The session's timers and limits, what a connection under a paired device's id without its key
// can do (nothing to the real device's connections), replayed records, the connecting side's
// checks of the answer it gets, and the layout a peer sends on to the others.

#include <limits>

#include <gtest/gtest.h>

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
using test::SlowTimings;
using test::SlowTimingsWith;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

using test::kOtherId;
using test::kPeerId;

// Each wait on a service where only its timer is short, so that no other timer can end the session
// first while a busy machine is slow to get the peer to the wait. A timer that also bounds the
// peer's own steps (the handshake's, the pairing's) leaves them time on a loaded machine.
TEST(SessionTimersTest, EachWaitEndsTheSessionWithItsReason) {
    LogCapture log;
    FakeIdentity identity(kPeerId);
    {
        ServiceUnderTest service(SlowTimingsWith(&SessionTimings::handshake, 2s));
        const auto port = service.Port();
        // Silent after connecting.
        FakePeer silent(identity);
        ASSERT_TRUE(silent.Connect(port));
        // Keys agreed, but no hello: the handshake timer still runs.
        FakePeer noHello(identity);
        ASSERT_TRUE(noHello.Open(port, "control", false));
        EXPECT_TRUE(silent.WaitClosed());
        EXPECT_TRUE(noHello.WaitClosed());
        EXPECT_EQ(log.Count("closed: handshake timeout"), 2u) << log.Text();
    }
    {
        // An unpaired device that says hello and never asks to pair.
        ServiceUnderTest service(SlowTimingsWith(&SessionTimings::untrustedIdle, 400ms));
        FakePeer idle(identity);
        ASSERT_TRUE(idle.Open(service.Port()));
        EXPECT_TRUE(idle.WaitClosed());
        EXPECT_TRUE(ClosedWith(log, "unpaired connection idle")) << log.Text();
    }
    {
        // A pairing request nobody answers.
        ServiceUnderTest service(SlowTimingsWith(&SessionTimings::pairing, 2s));
        FakePeer asking(identity);
        ASSERT_TRUE(asking.Open(service.Port()));
        ASSERT_EQ(asking.AskToPair().size(), 6u);
        nlohmann::json waiting;
        ASSERT_TRUE(WaitFor([&] {
            waiting = service.PeerObject(kPeerId);
            return waiting["incoming"] == true;
        }));
        EXPECT_TRUE(waiting["pairing"]);
        EXPECT_TRUE(asking.WaitClosed());
        EXPECT_TRUE(ClosedWith(log, "pairing timeout")) << log.Text();
        const auto after = service.PeerObject(kPeerId);
        EXPECT_FALSE(after["incoming"]);
        EXPECT_FALSE(after["pairing"]);
        EXPECT_FALSE(after["paired"]);
    }
}

TEST(SessionTimersTest, HeartbeatDropsASilentPeerAfterThreePingsAndKeepsOneThatAnswers) {
    LogCapture log;
    // Only the heartbeat is short: a busy machine must not end the session through another timer, and
    // a peer that answers late by a few periods' worth of scheduling is still an answering peer.
    ServiceUnderTest service(SlowTimingsWith(&SessionTimings::heartbeat, 200ms));
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);

    FakePeer answering(identity);
    ASSERT_TRUE(answering.Open(service.Port()));
    // Pings that come while the test waits are answered, as the peer would answer them.
    ASSERT_TRUE(WaitFor([&] {
        answering.ReceiveType("connected", 10ms);
        return service.PeerObject(kPeerId)["connected"] == true;
    }));
    // Ten heartbeat periods, each ping answered.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(answering.ReceiveType("ping")) << i;
        answering.Send({{"type", "pong"}});
    }
    EXPECT_TRUE(service.HasControl(kPeerId));
    answering.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));

    FakePeer silent(identity);
    silent.answerPings = false;
    ASSERT_TRUE(silent.Open(service.Port()));
    int pings = 0;
    while (auto message = silent.Receive())
        pings += message->value("type", "") == "ping";
    EXPECT_EQ(pings, 3);
    EXPECT_TRUE(ClosedWith(log, "heartbeat timeout"));
    EXPECT_FALSE(service.PeerObject(kPeerId)["connected"]);
}

TEST(SessionLimitsTest, TheSeventeenthSilentConnectionTakesTheOldestOnesPlace) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    std::vector<std::unique_ptr<FakePeer>> silent;
    const auto unidentified = [&] { return service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }); };
    // Each from an address of its own: one address holds fewer (its own oldest make room).
    for (std::size_t i = 0; i < kMaxUnidentifiedSessions; ++i) {
        silent.push_back(std::make_unique<FakePeer>(identity));
        silent.back()->source = asio::ip::address_v4({127, 0, 1, static_cast<std::uint8_t>(i + 1)});
        ASSERT_TRUE(silent.back()->Connect(service.Port()));
        // Accepted in this order.
        ASSERT_TRUE(WaitFor([&] { return unidentified() == i + 1; }));
    }
    FakePeer extra(identity);
    ASSERT_TRUE(extra.Connect(service.Port()));
    EXPECT_TRUE(silent.front()->WaitClosed());
    EXPECT_TRUE(silent[1]->StaysOpen(50ms));
    EXPECT_EQ(unidentified(), kMaxUnidentifiedSessions);
    // The newcomer is served and can complete its handshake.
    const auto message = extra.Signed(extra.CryptoClient("control"));
    extra.SendPlain(message);
    EXPECT_TRUE(extra.FinishClientHandshake(message));
}

TEST(SessionLimitsTest, APairedDeviceGetsInPastTwentyFourSilentConnections) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity stranger(kOtherId);
    FakeIdentity paired(kPeerId);
    service.Trust(kPeerId, paired.fingerprint);
    std::vector<std::unique_ptr<FakePeer>> silent;
    for (int i = 0; i < 24; ++i) {
        silent.push_back(std::make_unique<FakePeer>(stranger));
        silent.back()->source = asio::ip::address_v4({127, 0, 1, static_cast<std::uint8_t>(i + 1)});
        ASSERT_TRUE(silent.back()->Connect(service.Port()));
    }
    ASSERT_TRUE(WaitFor([&] {
        return service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }) == kMaxUnidentifiedSessions;
    }));
    FakePeer device(paired);
    ASSERT_TRUE(device.Open(service.Port()));
    EXPECT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
}

class PairedDeviceTest : public ::testing::Test {
protected:
    void SetUp() override {
        service.Trust(kPeerId, real.fingerprint);
        ASSERT_TRUE(control.Open(service.Port()));
        ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["connected"] == true; }));
        ASSERT_TRUE(clipboard.Open(service.Port(), "clipboard"));
        ASSERT_TRUE(WaitFor([&] { return service.HasClipboard(kPeerId); }));
        service.Do([](Impl& s) {
            s.activePeerId = kPeerId;
            s.forwarding.exchange(true);
        });
        before = service.Tables();
    }

    // The real device's connections and state are as they were.
    void ExpectRealDeviceUntouched() {
        EXPECT_EQ(service.Tables(), before);
        EXPECT_TRUE(service.HasControl(kPeerId));
        EXPECT_TRUE(service.HasClipboard(kPeerId));
        EXPECT_TRUE(service.PeerObject(kPeerId)["connected"]);
        EXPECT_EQ(service.Run<std::string>([](Impl& s) { return s.activePeerId; }), kPeerId);
        EXPECT_TRUE(service.impl->forwarding.load());
        control.Send({{"type", "ping"}});
        EXPECT_TRUE(control.ReceiveType("pong"));
        clipboard.Send({{"type", "ping"}});
        EXPECT_TRUE(clipboard.ReceiveType("pong"));
        EXPECT_TRUE(service.injector.KeyUps().empty());
    }

    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity real{kPeerId};
    FakeIdentity impostorKey{kPeerId};  // the real device's id, another key
    FakePeer control{real};
    FakePeer clipboard{real};
    nlohmann::json before;
};

TEST_F(PairedDeviceTest, ControlConnectionUnderThePairedIdFailsAndTheRealOneStays) {
    FakePeer impostor(impostorKey);
    ASSERT_TRUE(impostor.Open(service.Port()));
    EXPECT_TRUE(impostor.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "trusted identity mismatch"));
    ExpectRealDeviceUntouched();
}

TEST_F(PairedDeviceTest, ClipboardConnectionUnderThePairedIdFailsAndTheRealOneStays) {
    FakePeer impostor(impostorKey);
    ASSERT_TRUE(impostor.Open(service.Port(), "clipboard"));
    EXPECT_TRUE(impostor.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "trusted identity mismatch"));
    ExpectRealDeviceUntouched();
}

TEST_F(PairedDeviceTest, ThePairedDevicesKeyWithoutItsSignatureFails) {
    FakePeer impostor(impostorKey);
    ASSERT_TRUE(impostor.Connect(service.Port()));
    nlohmann::json message = impostor.Signed(impostor.CryptoClient("control"));
    message["device_key"] = HexEncode(real.publicKeyDer);
    impostor.SendPlain(message);
    EXPECT_TRUE(impostor.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake signature"));
    ExpectRealDeviceUntouched();
}

TEST_F(PairedDeviceTest, TheRealDevicesCloseReleasesWhatItHeldOnce) {
    service.Do([](Impl& s) {
        auto& session = *s.controlSessions.at(kPeerId);
        session.heldKeys[1] = HeldKey{0x41, 0x1e, false};
        session.heldKeys[2] = HeldKey{0x25, 0, true};
        session.heldButtons = kButtonLeft | kButtonX2;
    });
    control.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));
    // The clipboard channel goes with the control channel, without a log line of its own.
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_FALSE(ClosedWith(log, "control channel closed"));
    EXPECT_FALSE(service.HasClipboard(kPeerId));
    EXPECT_TRUE(service.Run<std::string>([](Impl& s) { return s.activePeerId; }).empty());
    EXPECT_FALSE(service.impl->forwarding.load());
    EXPECT_EQ(service.injector.KeyUps(), (std::vector<HeldKey>{{0x41, 0x1e, false}, {0x25, 0, true}}));
    EXPECT_EQ(service.injector.ButtonUpBatches(), (std::vector<std::uint32_t>{kButtonLeft | kButtonX2}));
}

TEST_F(PairedDeviceTest, ClipboardChannelCarriesOnlyClipboardMessages) {
    clipboard.Send({{"type", "layout"}});
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "message not allowed on clipboard channel"));

    FakePeer again(real);
    ASSERT_TRUE(again.Open(service.Port(), "clipboard"));
    again.Send({{"type", "pair_request"}});
    EXPECT_TRUE(again.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "pair request on clipboard channel"));

    service.Do([](Impl& s) { s.clipboardSync.exchange(false); });
    FakePeer off(real);
    ASSERT_TRUE(off.Open(service.Port(), "clipboard"));
    EXPECT_TRUE(off.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "clipboard channel without control"));
    EXPECT_TRUE(service.HasControl(kPeerId));
    EXPECT_EQ(service.Tables(), before);
}

TEST_F(PairedDeviceTest, ANewConnectionOfThePairedDeviceReplacesTheOldOne) {
    FakePeer newClipboard(real);
    ASSERT_TRUE(newClipboard.Open(service.Port(), "clipboard"));
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "clipboard channel replaced"));
    ASSERT_TRUE(WaitFor([&] { return service.HasClipboard(kPeerId); }));

    FakePeer newControl(real);
    ASSERT_TRUE(newControl.Open(service.Port()));
    EXPECT_TRUE(control.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "control channel replaced"));
    ASSERT_TRUE(
        WaitFor([&] { return service.HasControl(kPeerId) && service.PeerObject(kPeerId)["connected"] == true; }));
    // The old control channel took its clipboard channel with it.
    EXPECT_TRUE(newClipboard.WaitClosed());
    newControl.Send({{"type", "ping"}});
    EXPECT_TRUE(newControl.ReceiveType("pong"));
    EXPECT_EQ(service.Tables(), before);
}

TEST_F(PairedDeviceTest, APairedDeviceAskingToPairIsAcceptedWithoutAskingTheUser) {
    // The code is still shown to the asking device's user; this side accepts at once.
    EXPECT_EQ(control.AskToPair().size(), 6u);
    EXPECT_TRUE(control.ReceiveType("pair_accept"));
    control.Send({{"type", "pair_accept"}});
    EXPECT_TRUE(control.ReceiveType("layout"));
    EXPECT_FALSE(service.PeerObject(kPeerId)["incoming"]);
    EXPECT_EQ(service.Tables(), before);
}

TEST_F(PairedDeviceTest, AReloadThatDropsThePairingEndsItsConnections) {
    service.Do([](Impl& s) {
        s.PeerRecord(kPeerId).fingerprint.clear();
        s.SaveState();
    });
    service.manager->ReloadConfig();
    EXPECT_TRUE(control.WaitClosed());
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "configuration changed"));
    EXPECT_FALSE(service.HasControl(kPeerId));
}

TEST_F(PairedDeviceTest, SwitchingTheFeatureOffClosesEverySessionQuietly) {
    FakePeer handshaking(impostorKey);
    ASSERT_TRUE(handshaking.Connect(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }) == 1; }));
    service.env.SetConfig(test::DeviceConfig(false));
    service.manager->ReloadConfig();
    EXPECT_TRUE(control.WaitClosed());
    EXPECT_TRUE(clipboard.WaitClosed());
    EXPECT_TRUE(handshaking.WaitClosed());
    EXPECT_FALSE(log.Contains("network disabled"));
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.unidentifiedSessions; }), 0u);
}

TEST(HelloTest, ScreenSizesAreReadWithDefaultsAndLimits) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    struct Row {
        nlohmann::json width;
        nlohmann::json height;
        int expectedWidth;
        int expectedHeight;
    };
    for (const Row& row :
         {Row{nullptr, 0, 1920, 1}, Row{70000, -5, 65535, 1}, Row{1366, nullptr, 1366, 1080},
          Row{1e300, -1e300, 1920, 1080}, Row{2.5, std::numeric_limits<std::uint64_t>::max(), 1920, 65535},
          Row{std::numeric_limits<std::int64_t>::min(), 1e19, 1, 1080}}) {
        FakePeer peer(identity);
        ASSERT_TRUE(peer.Open(service.Port(), "control", false));
        ASSERT_TRUE(peer.ReceiveType("hello"));
        nlohmann::json hello = peer.Hello("control");
        hello.erase("screen_width");
        hello.erase("screen_height");
        if (!row.width.is_null())
            hello["screen_width"] = row.width;
        if (!row.height.is_null())
            hello["screen_height"] = row.height;
        peer.Send(hello);
        ASSERT_TRUE(WaitFor([&] { return service.HasControl(kPeerId); }));
        const auto object = service.PeerObject(kPeerId);
        EXPECT_EQ(object["screen_width"], row.expectedWidth);
        EXPECT_EQ(object["screen_height"], row.expectedHeight);
        peer.Close();
        ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));
    }
}

TEST(ReplayTest, RecordsOfOneConnectionReplayedIntoANewOneFailAtTheFirstProtectedRecord) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);
    const auto before = service.Tables();

    FakePeer recorded(identity);
    ASSERT_TRUE(recorded.Open(service.Port()));
    recorded.Send({{"type", "ping"}});
    ASSERT_TRUE(recorded.ReceiveType("pong"));
    const auto frames = recorded.sentFrames;  // crypto_client, hello, ping
    ASSERT_EQ(frames.size(), 3u);
    recorded.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));

    FakePeer replay(identity);
    ASSERT_TRUE(replay.Connect(service.Port()));
    replay.SendBytes(frames[0]);
    // The signed first message is still answered...
    const auto answer = replay.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["type"], "crypto_server");
    // ...but the recorded hello does not open under the new keys.
    replay.SendBytes(frames[1]);
    EXPECT_TRUE(replay.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "record authentication"));
    EXPECT_FALSE(service.HasControl(kPeerId));
    EXPECT_EQ(service.Tables(), before);
}

TEST(ProtocolVersionTest, AnOlderCallerIsToldThisSidesVersionAndRefusedWithTheReason) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    service.Trust(kPeerId, identity.fingerprint);
    const auto before = service.Tables();
    FakePeer older(identity);
    ASSERT_TRUE(older.Connect(service.Port()));
    nlohmann::json hello = older.CryptoClient("control");
    hello["version"] = kProtocolVersion - 1;
    older.SendPlain(older.Signed(hello));
    const auto answer = older.Receive();
    ASSERT_TRUE(answer);
    EXPECT_EQ((*answer)["type"], "crypto_server");
    EXPECT_EQ((*answer)["version"], kProtocolVersion);
    EXPECT_TRUE(older.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "protocol version " + std::to_string(kProtocolVersion - 1) +
                                    " is no longer accepted: update quorv on the other device"));
    EXPECT_FALSE(service.HasControl(kPeerId));
    EXPECT_EQ(service.Tables(), before);
}

// The service calls a fake device that answers the handshake as `edit` makes it. An answer's check
// ends the session at once; the timers are slow, so a busy machine's delay before the answer
// arrives cannot end it first.
class CallingSideTest : public ::testing::Test {
protected:
    explicit CallingSideTest(SessionTimings timings = SlowTimings()) : service(timings) {}

    void Call(std::function<void(nlohmann::json& answer, const nlohmann::json& client)> edit) {
        service.Locate(kPeerId, listener.Listen());
        service.Do([](Impl& s) { s.ConnectToPeer(kPeerId, true); });
        ASSERT_TRUE(listener.Accept(test::kStepLimit));
        if (!edit)
            return;
        const auto client = listener.Receive();
        ASSERT_TRUE(client);
        ASSERT_EQ((*client)["type"], "crypto_client");
        nlohmann::json answer = listener.CryptoClient("control");
        answer["type"] = "crypto_server";
        answer["peer_ephemeral_key"] = (*client)["ephemeral_key"];
        answer["peer_device_key"] = (*client)["device_key"];
        edit(answer, *client);
        if (!answer.contains("signature"))
            answer = listener.Signed(answer);
        listener.SendPlain(answer);
    }

    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity{kPeerId};
    FakePeer listener{identity};
};

// A call nobody answers: only the handshake timer is short.
class UnansweredCallTest : public CallingSideTest {
protected:
    UnansweredCallTest() : CallingSideTest(SlowTimingsWith(&SessionTimings::handshake, 400ms)) {}
};

TEST_F(CallingSideTest, AnswerBoundToAnotherEphemeralKeyEvenOnlyByCase) {
    Call([](nlohmann::json& answer, const nlohmann::json& client) {
        std::string key = client["ephemeral_key"];
        for (char& c : key)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        ASSERT_NE(key, client["ephemeral_key"].get<std::string>());
        answer["peer_ephemeral_key"] = key;
    });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake binding"));
    // The user's attempt failed: the device page shows it.
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["pair_error"] == true; }));
    EXPECT_FALSE(service.PeerObject(kPeerId)["pairing"]);
}

TEST_F(CallingSideTest, AnswerFromAnotherDevice) {
    Call([](nlohmann::json& answer, const nlohmann::json&) { answer["device_id"] = kOtherId; });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake identity mismatch"));
}

TEST_F(CallingSideTest, AnswerForTheOtherChannel) {
    Call([](nlohmann::json& answer, const nlohmann::json&) { answer["channel"] = "clipboard"; });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake channel mismatch"));
}

TEST_F(CallingSideTest, AnswerInTheCallersDirection) {
    Call([](nlohmann::json& answer, const nlohmann::json&) { answer["type"] = "crypto_client"; });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake direction"));
}

// A device of another version answers with its version alone, as this side does: the call ends
// naming the device to update, and the device page shows the failed attempt.
TEST_F(CallingSideTest, AnAnswerOfAnOlderVersionNamesTheOtherDeviceToUpdate) {
    Call([](nlohmann::json& answer, const nlohmann::json&) {
        answer = {{"type", "crypto_server"}, {"version", kProtocolVersion - 1}, {"signature", ""}};
    });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "protocol version " + std::to_string(kProtocolVersion - 1) +
                                    " is no longer accepted: update quorv on the other device"));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["pair_error"] == true; }));
}

TEST_F(CallingSideTest, AnAnswerOfANewerVersionNamesThisDeviceToUpdate) {
    Call([](nlohmann::json& answer, const nlohmann::json&) {
        answer = {{"type", "crypto_server"}, {"version", kProtocolVersion + 1}, {"signature", ""}};
    });
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "protocol version " + std::to_string(kProtocolVersion + 1) +
                                    " is newer than this device's " + std::to_string(kProtocolVersion) +
                                    ": update quorv on this device"));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["pair_error"] == true; }));
}

TEST_F(UnansweredCallTest, EndsInTheHandshakeTimeout) {
    Call(nullptr);
    EXPECT_TRUE(listener.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "handshake timeout"));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["pair_error"] == true; }));
}

TEST_F(CallingSideTest, NobodyListening) {
    const std::uint16_t closedPort = listener.Listen();
    listener.acceptor.reset();
    service.Locate(kPeerId, closedPort);
    service.Do([](Impl& s) { s.ConnectToPeer(kPeerId, true); });
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "connect"); }));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["pair_error"] == true; }));
    EXPECT_FALSE(service.PeerObject(kPeerId)["pairing"]);
}

TEST(PairingRequestTest, OneRequestPerDeviceAndTheWindowComesForwardAtMostOncePerInterval) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity identity(kPeerId);
    auto forwardCount = [&] {
        service.Do([](Impl&) {});  // the worker has finished the message whose log line was seen
        service.env.ui.RunAll();
        int n = 0;
        for (const auto& shown : service.env.shown)
            n += shown.bringForward;
        return n;
    };

    FakePeer first(identity);
    ASSERT_TRUE(first.Open(service.Port()));
    const std::string code = first.AskToPair();
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kPeerId)["incoming"] == true; }));
    EXPECT_EQ(forwardCount(), 1);
    // The peer's key and the code both sides show.
    const auto peer = service.PeerObject(kPeerId);
    EXPECT_EQ(peer["fingerprint"], identity.fingerprint);
    EXPECT_EQ(peer["pairing_code"], code);
    EXPECT_EQ(code.size(), 6u);
    EXPECT_FALSE(peer["paired"]);

    // A second connection of the same unpaired device is refused; the first stays.
    FakePeer second(identity);
    ASSERT_TRUE(second.Open(service.Port()));
    EXPECT_TRUE(second.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "untrusted control channel already exists"));
    // Asking again on the same session is refused; asking again on a new one within the interval
    // does not bring the window forward again.
    first.Send({{"type", "pair_request"}});
    EXPECT_TRUE(first.WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "pair request during a pairing"));
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));
    FakePeer third(identity);
    ASSERT_TRUE(third.Open(service.Port()));
    ASSERT_EQ(third.AskToPair().size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return log.Count("pairing request from") == 2; }));
    EXPECT_EQ(forwardCount(), 1);
    third.Close();
    ASSERT_TRUE(WaitFor([&] { return !service.HasControl(kPeerId); }));
    {
        std::lock_guard lock(service.env.mutex);
        service.env.now += 61s;
    }
    FakePeer fourth(identity);
    ASSERT_TRUE(fourth.Open(service.Port()));
    ASSERT_EQ(fourth.AskToPair().size(), 6u);
    ASSERT_TRUE(WaitFor([&] { return log.Count("pairing request from") == 3; }));
    EXPECT_EQ(forwardCount(), 2);
    // Nothing was stored.
    EXPECT_EQ(service.Tables()["paired"], nlohmann::json::object());
}

TEST(SessionLayoutTest, ALayoutTakenFromOnePeerGoesOnToTheOthersOnly) {
    LogCapture log;
    ServiceUnderTest service;
    FakeIdentity b(kPeerId);
    FakeIdentity c(kOtherId);
    service.Trust(kPeerId, b.fingerprint);
    service.Trust(kOtherId, c.fingerprint);
    FakePeer fromB(b);
    FakePeer toC(c);
    ASSERT_TRUE(fromB.Open(service.Port()));
    ASSERT_TRUE(toC.Open(service.Port()));
    ASSERT_TRUE(WaitFor([&] { return service.PeerObject(kOtherId)["connected"] == true; }));
    // Each got the service's layout once at its hello.
    ASSERT_TRUE(fromB.ReceiveType("layout"));
    ASSERT_TRUE(toC.ReceiveType("layout"));

    const std::string own = service.Id();
    fromB.Send({{"type", "layout"},
                {"revision", 100},
                {"author", kPeerId},
                {"devices",
                 {{{"device_id", kPeerId}, {"x", 0}, {"y", 0}},
                  {{"device_id", own}, {"x", 1}, {"y", 0}},
                  {{"device_id", kOtherId}, {"x", 0}, {"y", 1}}}}});
    const auto forwarded = toC.ReceiveType("layout");
    ASSERT_TRUE(forwarded);
    EXPECT_EQ((*forwarded)["revision"], 100);
    EXPECT_EQ((*forwarded)["author"], kPeerId);
    EXPECT_EQ(service.PeerObject(kPeerId)["x"], -1.0);
    EXPECT_EQ(service.PeerObject(kOtherId)["x"], -1.0);
    EXPECT_EQ(service.PeerObject(kOtherId)["y"], 1.0);
    // Nothing went back to B: its next message is the answer to its ping.
    fromB.Send({{"type", "ping"}});
    const auto next = fromB.Receive();
    ASSERT_TRUE(next);
    EXPECT_EQ((*next)["type"], "pong");
}

}  // namespace
}  // namespace quorv
