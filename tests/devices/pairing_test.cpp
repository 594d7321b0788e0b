// Two real services on loopback, each with its own data folder: pairing with the user's consent,
// the shared layout, the clipboard channel, reconnecting after a restart, rejection, time-out and
// unpairing.

#include <gtest/gtest.h>

#include "app/util/json_file.h"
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
using Session = Impl::Session;

// Heartbeats often enough that a test sees many of them, and far enough apart that a busy machine
// starving both services for a moment (four periods without an answer close a session) does not.
SessionTimings PairingTimings() {
    SessionTimings timings = test::SlowTimings();
    timings.heartbeat = 300ms;
    return timings;
}

// The fingerprint the service's identity file keeps for the device ("" when it keeps none). The service
// replaces the file as a whole while it runs, and a read that meets the replace cannot open it for that
// moment (a sharing violation): the file, which exists from the service's start, is read until it reads.
std::string StoredFingerprint(const ServiceUnderTest& service, const std::string& id) {
    nlohmann::json file;
    if (!WaitFor([&] { return ReadJsonFile(service.DataFolder() / kIdentityFileName, file); })) {
        ADD_FAILURE() << "the identity file in " << service.DataFolder().string() << " cannot be read";
        return {};
    }
    for (const auto& entry : file.value("paired", nlohmann::json::array()))
        if (entry.value("device_id", "") == id)
            return entry.value("fingerprint", "");
    return {};
}

class PairingTest : public ::testing::Test {
protected:
    void SetUp() override {
        a = std::make_unique<ServiceUnderTest>(PairingTimings());
        b = std::make_unique<ServiceUnderTest>(PairingTimings());
        aId = a->Id();
        bId = b->Id();
        a->Locate(bId, b->Port());
        b->Locate(aId, a->Port());
    }

    bool Connected(ServiceUnderTest& service, const std::string& id) {
        const auto peer = service.PeerObject(id);
        return peer.is_object() && peer["connected"] == true;
    }

    // A asks to pair; B shows the request with the code A shows too, and both users are asked.
    void AskAndSeeTheRequest() {
        a->manager->ConnectToPeer(bId);
        ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_object() && b->PeerObject(aId)["incoming"] == true; }));
        ASSERT_TRUE(WaitFor([&] { return a->PeerObject(bId)["confirm"] == true; }));
        const auto onA = a->PeerObject(bId);
        const auto onB = b->PeerObject(aId);
        EXPECT_TRUE(onA["pairing"]);
        EXPECT_TRUE(onB["confirm"]);
        EXPECT_EQ(onB["fingerprint"], a->Fingerprint());
        EXPECT_EQ(onA["fingerprint"], b->Fingerprint());
        EXPECT_EQ(onB["pairing_code"].get<std::string>().size(), 6u);
        EXPECT_EQ(onB["pairing_code"], onA["pairing_code"]);
        EXPECT_FALSE(onA["paired"]);
        EXPECT_FALSE(onB["paired"]);
        EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
        EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
    }

    // The pairing exchange state of the service's control session with the device.
    template <typename Field>
    Field Exchange(ServiceUnderTest& service, const std::string& id, Field Session::PairingExchange::*field) {
        return service.Run<Field>([id, field](Impl& s) {
            const auto found = s.controlSessions.find(id);
            return found == s.controlSessions.end() ? Field{} : found->second->pairingExchange.*field;
        });
    }

    LogCapture log;
    std::unique_ptr<ServiceUnderTest> a;
    std::unique_ptr<ServiceUnderTest> b;
    std::string aId;
    std::string bId;
};

TEST_F(PairingTest, AskingADeviceBusyWithAnotherRequestSaysTryAgain) {
    // A stranger on A's address holds B's user with a request of its own.
    FakeIdentity strangerIdentity(test::kPeerId);
    FakePeer stranger(strangerIdentity);
    ASSERT_TRUE(stranger.Open(b->Port()));
    ASSERT_EQ(stranger.AskToPair().size(), 6u);
    a->manager->ConnectToPeer(bId);
    ASSERT_TRUE(WaitFor([&] { return a->PeerObject(bId)["pair_busy"] == true; }));
    const auto onA = a->PeerObject(bId);
    EXPECT_FALSE(onA["pairing"]);
    EXPECT_FALSE(onA["pair_error"]);
    EXPECT_TRUE(ClosedWith(log, "pairing busy: try again later"));
    // Once the stranger is gone A asks again and B's user sees it.
    stranger.Close();
    ASSERT_TRUE(WaitFor([&] { return !b->HasControl(test::kPeerId); }));
    ASSERT_TRUE(WaitFor([&] { return !a->PeerObject(bId)["connected"] && !a->HasControl(bId); }));
    a->manager->ConnectToPeer(bId);
    EXPECT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_object() && b->PeerObject(aId)["incoming"] == true; }));
    EXPECT_FALSE(a->PeerObject(bId)["pair_busy"]);
}

TEST_F(PairingTest, AcceptedPairingSharesLayoutAndClipboardAndSurvivesARestart) {
    AskAndSeeTheRequest();
    // B's user accepts first: nothing is paired until A's user accepts the same code.
    b->Answer(aId, true);
    ASSERT_TRUE(WaitFor([&] { return Exchange(*a, bId, &Session::PairingExchange::peerConfirmed); }));
    EXPECT_FALSE(b->PeerObject(aId)["confirm"]);
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);
    EXPECT_TRUE(a->PeerObject(bId)["confirm"]);
    EXPECT_FALSE(Connected(*a, bId) || Connected(*b, aId));
    EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
    a->Answer(bId, true);
    ASSERT_TRUE(WaitFor([&] { return Connected(*a, bId) && Connected(*b, aId); }));
    // The identity files are written beside the connection, not before it.
    ASSERT_TRUE(WaitFor([&] { return !StoredFingerprint(*a, bId).empty() && !StoredFingerprint(*b, aId).empty(); }));
    EXPECT_EQ(StoredFingerprint(*a, bId), b->Fingerprint());
    EXPECT_EQ(StoredFingerprint(*b, aId), a->Fingerprint());
    EXPECT_FALSE(a->PeerObject(bId)["pairing"]);
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);

    // The lower id opens the clipboard channel.
    const bool aLower = DeviceIdLess(aId, bId);
    ServiceUnderTest& lower = aLower ? *a : *b;
    const std::string higherId = aLower ? bId : aId;
    ASSERT_TRUE(WaitFor([&] { return a->HasClipboard(bId) && b->HasClipboard(aId); }));
    EXPECT_TRUE(lower.Run<bool>([higherId](Impl& s) { return s.clipboardSessions.at(higherId)->isClient; }));

    // Heartbeats keep the sessions: many periods later both are still connected.
    const auto ticks = [&] { return log.Count("closed:"); };
    const auto closesBefore = ticks();
    ASSERT_TRUE(WaitFor([&] {
        return a->Run<std::uint32_t>([&](Impl& s) {
            return s.controlSessions.count(bId) ? s.controlSessions.at(bId)->timerArm : 0;
        }) > 10;
    }));
    EXPECT_EQ(ticks(), closesBefore);
    EXPECT_TRUE(Connected(*a, bId) && Connected(*b, aId));

    // A layout change on A reaches B, re-based onto B.
    a->manager->SetLayout(nlohmann::json::array({{{"device_id", bId}, {"x", 1}, {"y", 0}}}));
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId)["x"] == -1.0; }))
        << b->PeerObject(aId).dump() << "\n"
        << log.Text();
    const auto revisionOnA = a->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; });
    EXPECT_EQ(b->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; }), revisionOnA);
    EXPECT_EQ(b->Run<std::string>([](Impl& s) { return s.layoutAuthor; }), aId);

    // A restarts; the lower id reconnects (as discovery will) and nobody is asked again.
    a->Stop();
    ASSERT_TRUE(WaitFor([&] { return !Connected(*b, aId); }));
    a->Start();
    b->Locate(aId, a->Port());
    a->Locate(bId, b->Port());
    if (aLower)
        a->Do([id = bId](Impl& s) { s.ConnectToPeer(id, false); });
    else
        b->Do([id = aId](Impl& s) { s.ConnectToPeer(id, false); });
    ASSERT_TRUE(WaitFor([&] { return Connected(*a, bId) && Connected(*b, aId); }));
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);
    EXPECT_FALSE(a->PeerObject(bId)["incoming"]);
    EXPECT_EQ(log.Count("pairing request from"), 1u);
    EXPECT_TRUE(a->PeerObject(bId)["pairing_code"].get<std::string>().empty());
    EXPECT_EQ(a->PeerObject(bId)["x"], 1.0);

    // Unpairing on A: B hears it, both forget, and the layout revision rises on both.
    const auto revisionOnB = b->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; });
    a->manager->Unpair(bId);
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "peer unpaired"); }));
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_null() && a->PeerObject(bId).is_null(); }))
        << b->PeerObject(aId).dump() << "\n"
        << a->PeerObject(bId).dump();
    EXPECT_TRUE(WaitFor([&] { return StoredFingerprint(*a, bId).empty() && StoredFingerprint(*b, aId).empty(); }));
    EXPECT_GT(a->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; }), revisionOnA);
    EXPECT_GT(b->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; }), revisionOnB);
    EXPECT_FALSE(a->HasControl(bId));
    EXPECT_FALSE(b->HasControl(aId));
}

TEST_F(PairingTest, RejectedPairingShowsNeitherPairingNorAnError) {
    AskAndSeeTheRequest();
    b->Answer(aId, false);
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "pair rejected"); })) << log.Text();
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "unpaired"); })) << log.Text();
    ASSERT_TRUE(WaitFor([&] { return !a->HasControl(bId) && !b->HasControl(aId); }));
    const auto onA = a->PeerObject(bId);
    EXPECT_FALSE(onA["pairing"]);
    EXPECT_FALSE(onA["pair_error"]);
    EXPECT_FALSE(onA["paired"]);
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);
    EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
}

TEST_F(PairingTest, UnansweredPairingEndsInAnErrorOnTheAskingSide) {
    SessionTimings quick = PairingTimings();
    quick.pairing = 300ms;
    a = std::make_unique<ServiceUnderTest>(quick);
    aId = a->Id();
    a->Locate(bId, b->Port());
    a->manager->ConnectToPeer(bId);
    // B's request lasts only the pairing time, which a busy machine's polling can miss: its log line stays.
    ASSERT_TRUE(WaitFor([&] { return log.Contains("[Devices] pairing request from"); }));
    ASSERT_TRUE(WaitFor([&] { return a->PeerObject(bId)["pair_error"] == true; }));
    EXPECT_TRUE(ClosedWith(log, "pairing timeout"));
    EXPECT_FALSE(a->PeerObject(bId)["pairing"]);
    // B's request went with the connection; a late answer does nothing.
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId)["incoming"] == false; }));
    b->Answer(aId, true);
    EXPECT_TRUE(b->Run<bool>([](Impl& s) { return s.controlSessions.empty(); }));
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
}

TEST_F(PairingTest, TheAskingSideCanRejectTheCode) {
    AskAndSeeTheRequest();
    a->Answer(bId, false);
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "pair rejected"); }));
    ASSERT_TRUE(WaitFor([&] { return !a->HasControl(bId) && !b->HasControl(aId); }));
    EXPECT_FALSE(a->PeerObject(bId)["pairing"]);
    EXPECT_FALSE(a->PeerObject(bId)["pair_error"]);
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);
    // B's late acceptance finds nothing to answer.
    b->Answer(aId, true);
    EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
}

// A device that answers for B: A's user asked to pair with B, and this fake took the call.
class HostileAnswerTest : public PairingTest {
protected:
    void TakeTheCall() {
        a->Locate(bId, hostile().Listen());
        a->manager->ConnectToPeer(bId);
        ASSERT_TRUE(hostile().Accept(test::kStepLimit));
        ASSERT_TRUE(hostile().AnswerHandshake());
        ASSERT_TRUE(hostile().ReceiveType("hello"));
        hostile().Send(hostile().Hello("control"));
    }
    // Takes the call, answers the pairing as an honest device would and accepts its code at once;
    // the code, once A has the acceptance.
    std::string AnswerHonestlyAndAccept() {
        TakeTheCall();
        const auto nonce = hostile().NewNonce();
        const std::string code = hostile().AnswerPairing(nonce, nonce);
        EXPECT_EQ(code.size(), 6u);
        hostile().Send({{"type", "pair_accept"}});
        EXPECT_TRUE(WaitFor([&] { return Exchange(*a, bId, &Session::PairingExchange::peerConfirmed); }));
        return code;
    }
    // Nothing of the hostile device is trusted or stored on A.
    void ExpectNothingTrusted() {
        EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
        EXPECT_FALSE(a->PeerObject(bId)["paired"]);
        EXPECT_FALSE(a->PeerObject(bId)["connected"]);
        EXPECT_FALSE(a->HasClipboard(bId));
        std::lock_guard lock(a->injector.mutex);
        EXPECT_TRUE(a->injector.keyEvents.empty());
        EXPECT_TRUE(a->injector.mouseBatches.empty());
    }

    void SetUp() override {
        PairingTest::SetUp();
        identity = std::make_unique<FakeIdentity>(bId);
        peer = std::make_unique<FakePeer>(*identity);
    }

    std::unique_ptr<FakeIdentity> identity;
    std::unique_ptr<FakePeer> peer;
    FakePeer& hostile() { return *peer; }
};

TEST_F(HostileAnswerTest, AnAcceptanceBeforeAnyCodeIsRefused) {
    TakeTheCall();
    ASSERT_TRUE(hostile().ReceiveType("pair_request"));
    hostile().Send({{"type", "pair_accept"}});
    EXPECT_TRUE(hostile().WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "unexpected pair acceptance"));
    ExpectNothingTrusted();
}

TEST_F(HostileAnswerTest, ItsAcceptanceGetsNothingUntilTheLocalUserAccepts) {
    const std::string code = AnswerHonestlyAndAccept();
    EXPECT_EQ(a->PeerObject(bId)["pairing_code"], code);
    EXPECT_TRUE(a->PeerObject(bId)["confirm"]);
    ExpectNothingTrusted();
    // Input and clipboard requests before the user's answer end the session.
    hostile().Send({{"type", "key"}, {"message", 256}, {"vk", 0x5B}, {"scan", 0x5B}, {"extended", true}});
    EXPECT_TRUE(hostile().WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "unpaired message"));
    ExpectNothingTrusted();
}

TEST_F(HostileAnswerTest, TheLocalUsersAcceptanceCompletesTheSameExchange) {
    AnswerHonestlyAndAccept();
    a->Answer(bId, true);
    EXPECT_TRUE(hostile().ReceiveType("pair_accept"));
    ASSERT_TRUE(WaitFor([&] { return Connected(*a, bId); }));
    EXPECT_EQ(StoredFingerprint(*a, bId), identity->fingerprint);
}

TEST_F(HostileAnswerTest, ANonceOtherThanTheCommittedOneIsRefused) {
    TakeTheCall();
    EXPECT_TRUE(hostile().AnswerPairing(hostile().NewNonce(), hostile().NewNonce()).size() == 6u);
    EXPECT_TRUE(hostile().WaitClosed());
    EXPECT_TRUE(ClosedWith(log, "pair nonce does not match its commitment"));
    EXPECT_FALSE(a->PeerObject(bId)["confirm"]);
    EXPECT_TRUE(a->PeerObject(bId)["pairing_code"].get<std::string>().empty());
    ExpectNothingTrusted();
}

TEST_F(HostileAnswerTest, AKeyInTheMiddleMakesTheTwoScreensShowDifferentCodes) {
    // The device in the middle answers A as B and asks B as A, each with its own key.
    TakeTheCall();
    FakeIdentity asAIdentity(aId);
    FakePeer asA(asAIdentity);
    ASSERT_TRUE(asA.Open(b->Port()));
    const auto nonce = hostile().NewNonce();
    const std::string codeOnA = hostile().AnswerPairing(nonce, nonce);
    const std::string codeOnB = asA.AskToPair();
    ASSERT_EQ(codeOnA.size(), 6u);
    ASSERT_EQ(codeOnB.size(), 6u);
    ASSERT_TRUE(
        WaitFor([&] { return b->PeerObject(aId)["incoming"] == true && a->PeerObject(bId)["confirm"] == true; }));
    EXPECT_EQ(a->PeerObject(bId)["pairing_code"], codeOnA);
    EXPECT_EQ(b->PeerObject(aId)["pairing_code"], codeOnB);
    // Equal only by a one-in-a-million chance.
    EXPECT_NE(codeOnA, codeOnB);
}

}  // namespace
}  // namespace quorv
