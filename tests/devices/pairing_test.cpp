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
using test::LogCapture;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;

SessionTimings PairingTimings() {
    SessionTimings timings = test::SlowTimings();
    timings.heartbeat = 100ms;
    return timings;
}

std::string StoredFingerprint(const ServiceUnderTest& service, const std::string& id) {
    nlohmann::json file;
    if (!ReadJsonFile(service.DataFolder() / kIdentityFileName, file))
        return {};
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

    // A asks to pair; B shows the request with the code A shows too.
    void AskAndSeeTheRequest() {
        a->manager->ConnectToPeer(bId);
        ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_object() && b->PeerObject(aId)["incoming"] == true; }));
        const auto onA = a->PeerObject(bId);
        const auto onB = b->PeerObject(aId);
        EXPECT_TRUE(onA["pairing"]);
        EXPECT_EQ(onB["fingerprint"], a->Fingerprint());
        EXPECT_EQ(onA["fingerprint"], b->Fingerprint());
        EXPECT_EQ(onB["pairing_code"].get<std::string>().size(), 6u);
        EXPECT_EQ(onB["pairing_code"], onA["pairing_code"]);
        EXPECT_FALSE(onB["paired"]);
        EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
    }

    LogCapture log;
    std::unique_ptr<ServiceUnderTest> a;
    std::unique_ptr<ServiceUnderTest> b;
    std::string aId;
    std::string bId;
};

TEST_F(PairingTest, AcceptedPairingSharesLayoutAndClipboardAndSurvivesARestart) {
    AskAndSeeTheRequest();
    b->manager->RespondToPairing(aId, true);
    ASSERT_TRUE(WaitFor([&] { return Connected(*a, bId) && Connected(*b, aId); }));
    EXPECT_EQ(StoredFingerprint(*a, bId), b->Fingerprint());
    EXPECT_EQ(StoredFingerprint(*b, aId), a->Fingerprint());
    EXPECT_FALSE(a->PeerObject(bId)["pairing"]);
    EXPECT_FALSE(b->PeerObject(aId)["incoming"]);
    EXPECT_EQ(b->PeerObject(aId)["pairing_code"], a->PeerObject(bId)["pairing_code"]);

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
        }) > 20;
    }));
    EXPECT_EQ(ticks(), closesBefore);
    EXPECT_TRUE(Connected(*a, bId) && Connected(*b, aId));

    // A layout change on A reaches B, re-based onto B.
    a->manager->SetLayout(nlohmann::json::array({{{"device_id", bId}, {"x", 1}, {"y", 0}}}));
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId)["x"] == -1.0; }));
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
    EXPECT_EQ(a->PeerObject(bId)["x"], 1.0);

    // Unpairing on A: B hears it, both forget, and the layout revision rises on both.
    const auto revisionOnB = b->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; });
    a->manager->Unpair(bId);
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "peer unpaired"); }));
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_null() && a->PeerObject(bId).is_null(); }))
        << b->PeerObject(aId).dump() << "\n"
        << a->PeerObject(bId).dump();
    EXPECT_TRUE(StoredFingerprint(*a, bId).empty());
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
    EXPECT_GT(a->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; }), revisionOnA);
    EXPECT_GT(b->Run<std::uint64_t>([](Impl& s) { return s.layoutRevision; }), revisionOnB);
    EXPECT_FALSE(a->HasControl(bId));
    EXPECT_FALSE(b->HasControl(aId));
}

TEST_F(PairingTest, RejectedPairingShowsNeitherPairingNorAnError) {
    AskAndSeeTheRequest();
    b->manager->RespondToPairing(aId, false);
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "pair rejected"); }));
    ASSERT_TRUE(WaitFor([&] { return ClosedWith(log, "unpaired"); }));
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
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId).is_object() && b->PeerObject(aId)["incoming"] == true; }));
    ASSERT_TRUE(WaitFor([&] { return a->PeerObject(bId)["pair_error"] == true; }));
    EXPECT_TRUE(ClosedWith(log, "pairing timeout"));
    EXPECT_FALSE(a->PeerObject(bId)["pairing"]);
    // B's request went with the connection; a late answer does nothing.
    ASSERT_TRUE(WaitFor([&] { return b->PeerObject(aId)["incoming"] == false; }));
    b->manager->RespondToPairing(aId, true);
    EXPECT_TRUE(b->Run<bool>([](Impl& s) { return s.controlSessions.empty(); }));
    EXPECT_TRUE(StoredFingerprint(*b, aId).empty());
}

}  // namespace
}  // namespace quorv
