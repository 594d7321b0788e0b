#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/util/json_file.h"
#include "device_test_support.h"
#include "devices/identity_store.h"

namespace quorv {
namespace {

using Impl = RerevireDozezManager::Impl;
using test::OnWorker;
using test::TempFolder;
using test::TestEnvironment;

const std::string kB(32, 'f');  // byte-wise greater than any other id here
const std::string kC(32, 'c');
const std::string kD(32, 'd');

class RemoteLayoutTest : public ::testing::Test {
protected:
    void SetUp() override {
        manager = std::make_unique<RerevireDozezManager>(env.Make());
        manager->Start(folder.path());
        manager->EnsureRunning();
        impl = manager->Current();
        ASSERT_TRUE(impl);
        own = impl->deviceId;
        OnWorker<int>(*impl, [](Impl& s) {
            s.layout = nlohmann::json::array({{{"device_id", kD}, {"x", 0}, {"y", 2}}});
            s.layoutRevision = 7;
            s.layoutAuthor = s.deviceId;
            return 0;
        });
    }
    void TearDown() override { manager->Stop(); }

    nlohmann::json Message(std::uint64_t revision, const std::string& author, nlohmann::json devices) {
        return {{"type", "layout"}, {"revision", revision}, {"author", author}, {"devices", std::move(devices)}};
    }
    nlohmann::json Standard() {
        return nlohmann::json::array({{{"device_id", kB}, {"x", 0}, {"y", 0}},
                                      {{"device_id", own}, {"x", 1}, {"y", 0}},
                                      {{"device_id", kC}, {"x", 0}, {"y", 1}}});
    }
    bool Apply(const nlohmann::json& message) {
        return OnWorker<bool>(*impl, [message](Impl& s) { return s.ApplyRemoteLayout(kB, message); });
    }
    void Pair(std::vector<std::string> ids) {
        OnWorker<int>(*impl, [ids](Impl& s) {
            for (const std::string& id : ids)
                s.PeerRecord(id).fingerprint = std::string(64, 'a');
            return 0;
        });
    }
    std::uint64_t Revision() {
        return OnWorker<std::uint64_t>(*impl, [](Impl& s) { return s.layoutRevision; });
    }

    TempFolder folder;
    TestEnvironment env;
    std::unique_ptr<RerevireDozezManager> manager;
    std::shared_ptr<Impl> impl;
    std::string own;
};

TEST_F(RemoteLayoutTest, NewerLayoutIsRebasedOntoThisDeviceAndSaved) {
    Pair({kB, kC});
    ASSERT_TRUE(Apply(Message(7, kB, Standard())));  // equal revision, greater author
    const nlohmann::json layout = OnWorker<nlohmann::json>(*impl, [](Impl& s) { return s.layout; });
    std::map<std::string, std::pair<double, double>> stored;
    for (const auto& entry : layout)
        stored[entry["device_id"]] = {entry["x"], entry["y"]};
    const std::map<std::string, std::pair<double, double>> expected = {{kB, {-1, 0}}, {kC, {-1, 1}}, {kD, {0, 2}}};
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Revision(), 7u);
    EXPECT_EQ(OnWorker<std::string>(*impl, [](Impl& s) { return s.layoutAuthor; }), kB);
    EXPECT_EQ(OnWorker<double>(*impl, [](Impl& s) { return s.peers.at(kC).y; }), 1.0);

    nlohmann::json file;
    ASSERT_TRUE(ReadJsonFile(folder.path() / kIdentityFileName, file));
    EXPECT_EQ(file["layout_author"], kB);
    EXPECT_EQ(file["layout"], layout);
}

TEST_F(RemoteLayoutTest, OlderOrMalformedLayoutsAreIgnored) {
    auto moved = [&](const std::string& id, double x, double y) {
        nlohmann::json devices = Standard();
        for (auto& entry : devices)
            if (entry["device_id"] == id) {
                entry["x"] = x;
                entry["y"] = y;
            }
        return devices;
    };
    nlohmann::json withoutOwn = Standard();
    withoutOwn.erase(1);
    const struct {
        const char* name;
        nlohmann::json message;
    } cases[] = {
        {"older revision", Message(6, kB, Standard())},
        {"equal revision, smaller author", Message(7, std::string(32, '0'), Standard())},
        {"sender not at the origin", Message(8, kB, moved(kB, 0.5, 0))},
        {"no entry for this device", Message(8, kB, withoutOwn)},
        {"coordinate of magnitude 17", Message(8, kB, moved(kC, 17, 0))},
        {"empty author", Message(8, "", Standard())},
        {"negative revision", {{"revision", -8}, {"author", kB}, {"devices", Standard()}}},
        {"fractional revision", {{"revision", 8.5}, {"author", kB}, {"devices", Standard()}}},
        {"devices not an array", {{"revision", 8}, {"author", kB}, {"devices", "all"}}},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(Apply(c.message)) << c.name;
        EXPECT_EQ(Revision(), 7u) << c.name;
    }
    EXPECT_EQ(OnWorker<nlohmann::json>(*impl, [](Impl& s) { return s.layout; }),
              nlohmann::json::array({{{"device_id", kD}, {"x", 0}, {"y", 2}}}));
}

TEST_F(RemoteLayoutTest, DevicesThisOneHasNotPairedTakeNoPlace) {
    Pair({kB});
    for (std::uint64_t revision = 8; revision < 12; ++revision) {
        nlohmann::json devices = Standard();
        for (int i = 0; i < 200; ++i) {
            std::string stranger = std::to_string(revision) + "-" + std::to_string(i);
            stranger.resize(32, '9');
            devices.push_back({{"device_id", stranger}, {"x", 2}, {"y", 2}});
        }
        ASSERT_TRUE(Apply(Message(revision, kB, devices))) << revision;
    }
    const nlohmann::json layout = OnWorker<nlohmann::json>(*impl, [](Impl& s) { return s.layout; });
    std::map<std::string, std::pair<double, double>> stored;
    for (const auto& entry : layout)
        stored[entry["device_id"]] = {entry["x"], entry["y"]};
    const std::map<std::string, std::pair<double, double>> expected = {{kB, {-1, 0}}, {kD, {0, 2}}};
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(Revision(), 11u);
    EXPECT_EQ(OnWorker<std::size_t>(*impl, [](Impl& s) { return s.peers.size(); }), 2u);  // kB and kD
    nlohmann::json file;
    ASSERT_TRUE(ReadJsonFile(folder.path() / kIdentityFileName, file));
    EXPECT_EQ(file["layout"], layout);
}

TEST_F(RemoteLayoutTest, LayoutMessageListsThisDeviceThenPairedPeers) {
    const nlohmann::json message = OnWorker<nlohmann::json>(*impl, [](Impl& s) {
        s.PeerRecord(kC).fingerprint = std::string(64, 'a');
        s.PeerRecord(kC).x = -1;
        s.PeerRecord(kD);  // not paired: not sent
        return s.BuildLayoutMessage();
    });
    EXPECT_EQ(message["type"], "layout");
    EXPECT_EQ(message["revision"], 7);
    EXPECT_EQ(message["author"], own);
    EXPECT_EQ(message["devices"], nlohmann::json::array({{{"device_id", own}, {"x", 0.0}, {"y", 0.0}},
                                                         {{"device_id", kC}, {"x", -1.0}, {"y", 0.0}}}));
}

}  // namespace
}  // namespace quorv
