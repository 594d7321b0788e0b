#include <map>

#include <gtest/gtest.h>

#include "device_test_support.h"

namespace quorv {
namespace {

using Impl = RerevireDozezManager::Impl;
using test::OnWorker;
using test::RequestSnapshotAndWait;
using test::TempFolder;
using test::TestEnvironment;
using namespace std::chrono_literals;

class SnapshotTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<RerevireDozezManager>(env.Make());
        manager->Start(folder.path());
        manager->EnsureRunning();
        impl = manager->Current();
        ASSERT_TRUE(impl);
    }
    void TearDown() override { manager->Stop(); }

    TempFolder folder;
    TestEnvironment env;
    std::unique_ptr<RerevireDozezManager> manager;
    std::shared_ptr<Impl> impl;
};

TEST_F(SnapshotTest, AvailabilityNeedsAPortAndAnAnnouncementUnder20Seconds) {
    const auto now = env.now;
    OnWorker<int>(*impl, [now](Impl& s) {
        s.PeerRecord("a1").port = 4000;
        s.PeerRecord("a1").lastSeen = now - 19900ms;
        s.PeerRecord("a2").port = 4000;
        s.PeerRecord("a2").lastSeen = now - 20s;
        s.PeerRecord("a3").port = 0;
        s.PeerRecord("a3").lastSeen = now;
        return 0;
    });
    const nlohmann::json snapshot = RequestSnapshotAndWait(*manager);
    std::map<std::string, bool> available;
    for (const auto& peer : snapshot["peers"])
        available[peer["device_id"]] = peer["available"];
    EXPECT_EQ(available, (std::map<std::string, bool>{{"a1", true}, {"a2", false}, {"a3", false}}));
}

TEST_F(SnapshotTest, PeerObjectCarriesStateAndPairedConfig) {
    OnWorker<int>(*impl, [](Impl& s) {
        Impl::Peer& peer = s.PeerRecord("p1");
        peer.name = "Laptop";
        peer.fingerprint = std::string(64, 'e');
        peer.pairing = true;
        peer.x = -1;
        peer.displays = {{"D", 0, 0, 800, 600, true}};
        s.pendingPairRequests["p1"];
        return 0;
    });
    const nlohmann::json snapshot = RequestSnapshotAndWait(*manager);
    ASSERT_EQ(snapshot["peers"].size(), 1u);
    const nlohmann::json& peer = snapshot["peers"][0];
    EXPECT_EQ(peer["name"], "Laptop");
    EXPECT_TRUE(peer["paired"]);
    EXPECT_TRUE(peer["pairing"]);
    EXPECT_TRUE(peer["incoming"]);
    EXPECT_FALSE(peer["connected"]);
    EXPECT_FALSE(peer["pair_error"]);
    EXPECT_EQ(peer["x"], -1.0);
    EXPECT_EQ(peer["screen_width"], 1920);
    EXPECT_EQ(peer["displays"][0]["width"], 800);
    EXPECT_EQ(snapshot["paired_config"][0],
              nlohmann::json({{"device_id", "p1"}, {"name", "Laptop"}, {"fingerprint", std::string(64, 'e')}}));
}

TEST_F(SnapshotTest, NotifyKeepsEdgeMaskAndConnectedFlag) {
    env.system.clipboardSequence = 77;
    OnWorker<int>(*impl, [](Impl& s) {
        s.PeerRecord("r").x = 1;
        s.PeerRecord("r").connected = true;
        s.PeerRecord("u").y = -1;
        s.PeerRecord("u").x = 0;
        s.PeerRecord("u").connected = true;
        s.PeerRecord("idle").x = -1;
        s.clipboardSeqPlaced.exchange(9);
        s.Notify(false);
        return 0;
    });
    EXPECT_EQ(impl->edgeMask.load(), 6u);
    EXPECT_TRUE(impl->anyPeerConnected.load());
    // The first connected peer restarts clipboard sharing from the current clipboard.
    EXPECT_EQ(impl->clipboardSeqSeen.load(), 77u);
    EXPECT_EQ(impl->clipboardSeqPlaced.load(), 0u);

    OnWorker<int>(*impl, [](Impl& s) {
        for (auto& [id, peer] : s.peers)
            peer.connected = false;
        s.Notify(false);
        return 0;
    });
    EXPECT_EQ(impl->edgeMask.load(), 0u);
    EXPECT_FALSE(impl->anyPeerConnected.load());
}

TEST_F(SnapshotTest, ABurstOfChangesLeavesOneSnapshotWaitingForTheUiThread) {
    env.ui.RunAll();
    env.shown.clear();
    OnWorker<int>(*impl, [](Impl& s) {
        for (int i = 0; i < 50; ++i) {
            s.PeerRecord("n" + std::to_string(i));
            s.Notify(i == 10);
        }
        return 0;
    });
    EXPECT_EQ(env.ui.Pending(), 1u);
    env.ui.RunAll();
    ASSERT_EQ(env.shown.size(), 1u);
    EXPECT_EQ(env.shown[0].snapshot["peers"].size(), 50u);  // the newest
    EXPECT_TRUE(env.shown[0].bringForward);

    // Once delivered, the next change posts again, without the old request to come forward.
    OnWorker<int>(*impl, [](Impl& s) {
        s.Notify(false);
        return 0;
    });
    EXPECT_EQ(env.ui.Pending(), 1u);
    env.ui.RunAll();
    ASSERT_EQ(env.shown.size(), 2u);
    EXPECT_FALSE(env.shown[1].bringForward);

    // A post that fails (no UI thread yet) does not block later snapshots.
    env.ui.accepting = false;
    OnWorker<int>(*impl, [](Impl& s) {
        s.Notify(false);
        return 0;
    });
    env.ui.accepting = true;
    OnWorker<int>(*impl, [](Impl& s) {
        s.Notify(false);
        return 0;
    });
    EXPECT_EQ(env.ui.Pending(), 1u);
}

}  // namespace
}  // namespace quorv
