#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "device_test_support.h"
#include "devices/device_crypto.h"
#include "devices/identity_store.h"
#include "session_test_support.h"

namespace quorv {
namespace {

using Impl = RerevireDozezManager::Impl;
using test::DeviceConfig;
using test::OnWorker;
using test::RequestSnapshotAndWait;
using test::TempFolder;
using test::TestEnvironment;
using test::WaitFor;

class ServiceTest : public ::testing::Test {
protected:
    void TearDown() override { manager_.reset(); }

    RerevireDozezManager& Manager() {
        if (!manager_)
            manager_ = std::make_unique<RerevireDozezManager>(env.Make());
        return *manager_;
    }

    bool Logged(std::string_view text) {
        for (const auto& line : log_.Lines())
            if (line.find(text) != std::string::npos)
                return true;
        return false;
    }

    std::filesystem::path IdentityPath() const { return folder.path() / kIdentityFileName; }

    TempFolder folder;
    TestEnvironment env;
    testing_support::StartupLogCapture log_;
    std::unique_ptr<RerevireDozezManager> manager_;
};

bool CanConnect(std::uint16_t port) {
    asio::io_context io;
    asio::ip::tcp::socket socket(io);
    asio::error_code error;
    socket.connect({asio::ip::address_v4::loopback(), port}, error);
    return !error;
}

TEST_F(ServiceTest, SwitchOffCreatesNoServiceUntilTheSnapshotIsAsked) {
    env.system.wallpaper = BgraImage{480, 270, std::vector<std::uint8_t>(480 * 270 * 4, 0x80)};
    Manager().Start(folder.path());
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_FALSE(std::filesystem::exists(IdentityPath()));

    const nlohmann::json snapshot = RequestSnapshotAndWait(Manager());
    ASSERT_TRUE(Manager().IsRunning());
    EXPECT_EQ(snapshot["type"], "rerevire_dozez_snapshot");
    EXPECT_EQ(snapshot["device_id"].get<std::string>().size(), 32u);
    EXPECT_EQ(snapshot["device_name"], "DESK-7");
    EXPECT_EQ(snapshot["default_device_name"], "DESK-7");
    EXPECT_EQ(snapshot["screen_width"], 2560);
    EXPECT_EQ(snapshot["screen_height"], 1440);
    EXPECT_EQ(snapshot["displays"], DisplaysToJson(env.system.displays));
    EXPECT_EQ(snapshot["wallpaper_url"], "");
    const std::string dataUrl = snapshot["wallpaper_data_url"];
    ASSERT_EQ(dataUrl.rfind("data:image/png;base64,", 0), 0u);
    const auto png = Base64Decode(dataUrl);
    EXPECT_EQ(std::string(png.begin(), png.end()), "png:480x270/1920");
    EXPECT_EQ(snapshot["peers"], nlohmann::json::array());
    EXPECT_EQ(snapshot["paired_config"], nlohmann::json::array());
    EXPECT_EQ(snapshot["layout_config"], nlohmann::json::array());

    auto impl = Manager().Current();
    EXPECT_EQ(impl->sessionPort, 0);
    EXPECT_EQ(impl->wallpaperVersion.size(), 16u);
    EXPECT_EQ(impl->fingerprint.size(), 64u);
    EXPECT_EQ(impl->clipboardSeqSeen.load(), 41u);
}

TEST_F(ServiceTest, NoServicePossibleAnswersTheEmptySnapshotOnTheCallersThread) {
    const auto caller = std::this_thread::get_id();
    // Never started: no data folder.
    bool answered = false;
    Manager().RequestSnapshot([&](const nlohmann::json& snapshot) {
        answered = true;
        EXPECT_EQ(std::this_thread::get_id(), caller);
        EXPECT_EQ(snapshot, EmptyDeviceSnapshot());
    });
    EXPECT_TRUE(answered);

    // Started, but no identity can be made.
    env.system.protectionWorks = false;
    Manager().Start(folder.path());
    answered = false;
    Manager().RequestSnapshot([&](const nlohmann::json& snapshot) {
        answered = true;
        EXPECT_EQ(snapshot, EmptyDeviceSnapshot());
    });
    EXPECT_TRUE(answered);
    EXPECT_TRUE(Logged("could not create device identity"));
    EXPECT_FALSE(Manager().IsRunning());

    // A later request tries again.
    env.system.protectionWorks = true;
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["device_id"].get<std::string>().size(), 32u);
}

TEST_F(ServiceTest, TheFirewallHintFollowsAMinuteWithoutAConnection) {
    env.system.ChangeAddresses({test::FakeDeviceSystem::Ipv4(192, 168, 1, 20)});  // on a network
    env.SetConfig(DeviceConfig(true));
    Manager().Start(folder.path());
    ASSERT_TRUE(Manager().IsRunning());
    auto impl = Manager().Current();
    const std::uint16_t port = OnWorker<std::uint16_t>(*impl, [](Impl& s) { return s.sessionPort; });
    const auto advance = [this](std::chrono::seconds by) {
        std::lock_guard lock(env.mutex);
        env.now += by;
    };
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false) << "just started";
    advance(std::chrono::seconds(59));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], true) << "a minute and nobody";
    // A device that reaches the listener proves the way in is open.
    ASSERT_TRUE(CanConnect(port));
    ASSERT_TRUE(WaitFor([&] { return OnWorker<bool>(*impl, [](Impl& s) { return s.acceptedConnection; }); }));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false);
}

// Started before the network is up (at logon, before Wi-Fi connects) or moved to another network: the
// addresses are read again when the system reports a change, and the firewall hint counts only from when a
// routable address has been stable.
TEST_F(ServiceTest, AddressChangesAreReadAgainAndRestartTheFirewallHintsClock) {
    using System = test::FakeDeviceSystem;
    ASSERT_TRUE(env.system.ChangeAddresses({System::Ipv4(169, 254, 10, 3)}) == false) << "nobody watches yet";
    env.SetConfig(DeviceConfig(true));
    Manager().Start(folder.path());
    ASSERT_TRUE(Manager().IsRunning());
    auto impl = Manager().Current();
    ASSERT_TRUE(env.system.Watched());
    const auto advance = [this](std::chrono::seconds by) {
        std::lock_guard lock(env.mutex);
        env.now += by;
    };
    const auto addresses = [&] {
        return OnWorker<std::vector<std::uint32_t>>(*impl, [](Impl& s) { return s.localAddresses; });
    };
    EXPECT_EQ(addresses(), std::vector<std::uint32_t>{System::Ipv4(169, 254, 10, 3)});
    advance(std::chrono::seconds(120));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false) << "no routable address: nobody could call";

    // Wi-Fi connects.
    const std::vector<std::uint32_t> connected{System::Ipv4(192, 168, 1, 20), System::Ipv4(169, 254, 10, 3)};
    ASSERT_TRUE(env.system.ChangeAddresses(connected));
    ASSERT_TRUE(WaitFor([&] { return addresses() == connected; }));
    advance(std::chrono::seconds(59));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false) << "counted from the connection";
    advance(std::chrono::seconds(1));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], true);

    // Another network (a dock, a VPN): the clock starts again; a link-local address coming or going does not.
    const std::vector<std::uint32_t> docked{System::Ipv4(10, 0, 0, 7)};
    ASSERT_TRUE(env.system.ChangeAddresses(docked));
    ASSERT_TRUE(WaitFor([&] { return addresses() == docked; }));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], false);
    advance(std::chrono::seconds(30));
    const std::vector<std::uint32_t> withLinkLocal{System::Ipv4(10, 0, 0, 7), System::Ipv4(169, 254, 1, 1)};
    ASSERT_TRUE(env.system.ChangeAddresses(withLinkLocal));
    ASSERT_TRUE(WaitFor([&] { return addresses() == withLinkLocal; }));
    advance(std::chrono::seconds(30));
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["firewall_hint"], true);

    // Switched off, the watch ends.
    env.SetConfig(DeviceConfig(false));
    Manager().ReloadConfig();
    ASSERT_TRUE(WaitFor([&] { return !env.system.Watched(); }));
}

TEST_F(ServiceTest, SwitchOffOnOffClosesAndReopensBothListeners) {
    env.SetConfig(DeviceConfig(true));
    Manager().Start(folder.path());
    ASSERT_TRUE(Manager().IsRunning());
    auto impl = Manager().Current();
    using Ports = std::pair<std::uint16_t, std::uint16_t>;
    const Ports first = OnWorker<Ports>(*impl, [](Impl& s) { return Ports{s.sessionPort, s.httpPort}; });
    ASSERT_NE(first.first, 0);
    ASSERT_NE(first.second, 0);
    EXPECT_TRUE(CanConnect(first.first));
    EXPECT_TRUE(CanConnect(first.second));
    EXPECT_NE(RequestSnapshotAndWait(Manager())["wallpaper_url"], "");

    env.SetConfig(DeviceConfig(false));
    Manager().ReloadConfig();
    const Ports off = OnWorker<Ports>(*impl, [](Impl& s) { return Ports{s.sessionPort, s.httpPort}; });
    EXPECT_EQ(off, Ports(0, 0));
    EXPECT_FALSE(CanConnect(first.first));
    EXPECT_FALSE(CanConnect(first.second));
    const nlohmann::json offSnapshot = RequestSnapshotAndWait(Manager());
    EXPECT_EQ(offSnapshot["wallpaper_url"], "");

    env.SetConfig(DeviceConfig(true));
    Manager().ReloadConfig();
    const Ports again = OnWorker<Ports>(*impl, [](Impl& s) { return Ports{s.sessionPort, s.httpPort}; });
    ASSERT_NE(again.first, 0);
    ASSERT_NE(again.second, 0);
    EXPECT_TRUE(CanConnect(again.first));
    EXPECT_TRUE(CanConnect(again.second));
    // The same service throughout: the switch only starts and stops its network.
    EXPECT_EQ(Manager().Current(), impl);

    env.SetConfig(DeviceConfig(false));
    Manager().ReloadConfig();
    EXPECT_EQ(OnWorker<Ports>(*impl, [](Impl& s) { return Ports{s.sessionPort, s.httpPort}; }), Ports(0, 0));
}

TEST_F(ServiceTest, RequestsAfterStopAreIgnoredAndASecondStopIsHarmless) {
    env.SetConfig(DeviceConfig(true));
    Manager().Start(folder.path());
    ASSERT_TRUE(Manager().IsRunning());
    Manager().Stop();
    EXPECT_FALSE(Manager().IsRunning());
    EXPECT_TRUE(Logged("service stopped"));

    bool answered = false;
    Manager().RequestSnapshot([&](const nlohmann::json& snapshot) {
        answered = true;
        EXPECT_EQ(snapshot, EmptyDeviceSnapshot());
    });
    EXPECT_TRUE(answered);
    Manager().ReloadConfig();
    Manager().SetLayout(nlohmann::json::array());
    Manager().ConnectToPeer("00");
    Manager().RespondToPairing("00", "", true);
    Manager().Unpair("00");
    EXPECT_FALSE(Manager().IsRunning());
    Manager().Stop();
    EXPECT_FALSE(Manager().IsRunning());
}

// The periodic announcement and discovery ticks re-arm themselves. One whose wait had already finished when
// networking stopped still runs (a cancel does not reach it); it must not arm the next, or the worker never
// runs out of work and the service's stop never returns.
TEST(ServiceTicks, ATickThatWasDueWhenNetworkingStoppedArmsNoNextOne) {
    const struct {
        const char* stop;
        void (*apply)(Impl&);
    } cases[] = {{"sharing switched off", [](Impl& s) { s.StopNetwork(); }},
                 {"service stopping", [](Impl& s) { s.ShutdownTask(); }}};
    for (const auto& c : cases) {
        test::ServiceUnderTest service;
        const auto armedTicks = [](Impl& s) {
            s.AnnounceAndReschedule();
            s.OnDiscoveryTick();
            return int(s.announceTimer.cancel() + s.discoveryTimer.cancel());
        };
        EXPECT_EQ(service.Run<int>(armedTicks), 2) << "running, " << c.stop;
        const int armedAfterStop = service.Run<int>([&](Impl& s) {
            c.apply(s);
            return armedTicks(s);
        });
        EXPECT_EQ(armedAfterStop, 0) << c.stop;
    }
}

TEST_F(ServiceTest, DeviceNameFromConfigurationElseComputerNameElseProduct) {
    env.SetConfig(DeviceConfig(false, "Studio"));
    Manager().Start(folder.path());
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["device_name"], "Studio");

    env.SetConfig(DeviceConfig(false, ""));
    Manager().ReloadConfig();
    EXPECT_EQ(RequestSnapshotAndWait(Manager())["device_name"], "DESK-7");
    Manager().Stop();

    TestEnvironment nameless;
    nameless.system.computerName.reset();
    RerevireDozezManager other(nameless.Make());
    other.Start(folder.path());
    const nlohmann::json snapshot = RequestSnapshotAndWait(other);
    EXPECT_EQ(snapshot["device_name"], "Quorv");
    EXPECT_EQ(snapshot["default_device_name"], "Quorv");
    other.Stop();
}

TEST_F(ServiceTest, ScreenMetricsBelowTwoBecomeOne) {
    env.system.screenWidth = 0;
    env.system.screenHeight = 1;
    Manager().Start(folder.path());
    const nlohmann::json snapshot = RequestSnapshotAndWait(Manager());
    EXPECT_EQ(snapshot["screen_width"], 1);
    EXPECT_EQ(snapshot["screen_height"], 1);
}

TEST_F(ServiceTest, SecondStartKeepsIdAndFingerprint) {
    Manager().Start(folder.path());
    Manager().EnsureRunning();
    const auto impl = Manager().Current();
    ASSERT_TRUE(impl);
    const std::string id = impl->deviceId;
    const std::string fingerprint = impl->fingerprint;
    Manager().Stop();

    RerevireDozezManager again(env.Make());
    again.Start(folder.path());
    again.EnsureRunning();
    ASSERT_TRUE(again.Current());
    EXPECT_EQ(again.Current()->deviceId, id);
    EXPECT_EQ(again.Current()->fingerprint, fingerprint);
    EXPECT_EQ(again.Current()->publicKeyDer, impl->publicKeyDer);
    // The reloaded key signs what the stored public key verifies.
    const std::string signature =
        OnWorker<std::string>(*again.Current(), [](Impl& s) { return s.SignWithDeviceKey("{\"type\":\"hello\"}"); });
    EXPECT_TRUE(VerifyDeviceSignature(impl->publicKeyDer, "{\"type\":\"hello\"}", signature));
    again.Stop();
}

// A damaged identity file keeps the service from starting: the log and the snapshot the settings window
// shows name the file and why, and the file is left as it is for the user to repair or remove.
TEST_F(ServiceTest, DamagedIdentityKeepsTheServiceFromStarting) {
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"31 digits", R"({"device_id": "0123456789abcdef0123456789abcde", "private_key": "AAAA"})",
         "holds no device id of 32 hex digits"},
        {"non-hex", R"({"device_id": "0123456789abcdef0123456789abcdeg", "private_key": "AAAA"})",
         "holds no device id of 32 hex digits"},
        {"an id of another type", R"({"device_id": 7, "private_key": "AAAA"})", "holds no device id of 32 hex digits"},
        {"no key", R"({"device_id": "0123456789abcdef0123456789abcdef"})", "holds no device key"},
        {"a key of another type", R"({"device_id": "0123456789abcdef0123456789abcdef", "private_key": [1]})",
         "holds no device key"},
        {"cut short", R"({"device_id": "0123)", "is not valid JSON at line 1, column 20"},
        {"an array", "[1]", "does not hold a JSON object"},
    };
    for (const auto& c : cases) {
        TempFolder caseFolder;
        const std::filesystem::path file = caseFolder.path() / kIdentityFileName;
        std::ofstream(file, std::ios::binary) << c.text;
        TestEnvironment caseEnv;
        RerevireDozezManager manager(caseEnv.Make());
        log_.Clear();
        manager.Start(caseFolder.path());
        manager.EnsureRunning();
        EXPECT_FALSE(manager.IsRunning()) << c.name;
        const std::string told = "the device identity file " + WideToUtf8(file.wstring()) + " cannot be read: it " +
                                 c.reason + "; device sharing stays off until the file is repaired or removed";
        EXPECT_TRUE(Logged(told)) << c.name << "\n" << log_.Text();
        EXPECT_FALSE(Logged("could not create device identity")) << c.name;
        nlohmann::json snapshot;
        manager.RequestSnapshot([&](const nlohmann::json& answer) { snapshot = answer; });
        EXPECT_EQ(snapshot["identity_problem"],
                  (nlohmann::json{{"file", WideToUtf8(file.wstring())}, {"reason", c.reason}}))
            << c.name;
        std::ifstream stored(file, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(stored), std::istreambuf_iterator<char>()), c.text)
            << c.name << ": left alone";
    }
    // A key that is not a key.
    TempFolder badKey;
    ASSERT_TRUE(WriteJsonFile(badKey.path() / kIdentityFileName,
                              {{"device_id", "0123456789abcdef0123456789abcdef"}, {"private_key", "AAAA"}}, 2));
    RerevireDozezManager manager(env.Make());
    manager.Start(badKey.path());
    manager.EnsureRunning();
    EXPECT_FALSE(manager.IsRunning());
    EXPECT_TRUE(Logged("could not load mbedTLS identity"));
}

TEST_F(ServiceTest, StoredPairingsAndLayoutLoadAndSaveKeepsForeignKeys) {
    Manager().Start(folder.path());
    Manager().EnsureRunning();
    const std::string ownId = Manager().Current()->deviceId;
    Manager().Stop();

    nlohmann::json file;
    ASSERT_TRUE(ReadJsonFile(IdentityPath(), file));
    const std::string peerA(32, 'a');
    const std::string peerB(32, 'b');
    file["paired"] = nlohmann::json::parse(R"([{"device_id":")" + peerA +
                                           R"(","name":"Laptop","fingerprint":"ff"},{"name":"no id"},
                                             {"device_id":")" +
                                           peerB + R"(","name":"Unpaired"}])");
    file["layout"] = nlohmann::json::parse(R"([{"device_id":")" + peerA + R"(","x":40,"y":-1},
                                             {"device_id":")" +
                                           ownId + R"(","x":1},{"device_id":")" + peerB + R"(","y":1}])");
    file["layout_revision"] = 7;
    file["from_a_later_version"] = {{"keep", true}};
    ASSERT_TRUE(WriteJsonFile(IdentityPath(), file, 2));

    RerevireDozezManager manager(env.Make());
    manager.Start(folder.path());
    const nlohmann::json snapshot = RequestSnapshotAndWait(manager);
    ASSERT_EQ(snapshot["peers"].size(), 2u);
    for (const auto& peer : snapshot["peers"]) {
        EXPECT_FALSE(peer["available"]);
        EXPECT_FALSE(peer["connected"]);
        if (peer["device_id"] == peerA) {
            EXPECT_TRUE(peer["paired"]);
            EXPECT_EQ(peer["x"], 16.0);
            EXPECT_EQ(peer["y"], -1.0);
        } else {
            EXPECT_FALSE(peer["paired"]);
            EXPECT_EQ(peer["x"], 0.5);
            EXPECT_EQ(peer["y"], 1.0);
        }
    }
    EXPECT_EQ(snapshot["paired_config"],
              nlohmann::json::parse(R"([{"device_id":")" + peerA + R"(","name":"Laptop","fingerprint":"ff"}])"));

    // A layout change saves the state; keys this version does not know stay.
    manager.SetLayout(nlohmann::json::parse(R"([{"device_id":")" + peerA + R"(","x":1,"y":0}])"));
    RequestSnapshotAndWait(manager);
    nlohmann::json saved;
    ASSERT_TRUE(ReadJsonFile(IdentityPath(), saved));
    EXPECT_EQ(saved["from_a_later_version"], nlohmann::json({{"keep", true}}));
    EXPECT_EQ(saved["layout_revision"], 8);
    EXPECT_EQ(saved["layout_author"], ownId);
    EXPECT_EQ(saved["layout"], nlohmann::json::parse(R"([{"device_id":")" + peerA + R"(","x":1.0,"y":0.0}])"));
    EXPECT_TRUE(saved.contains("protected_private_key"));
    EXPECT_EQ(saved["paired"].size(), 1u);
    manager.Stop();
}

TEST_F(ServiceTest, StoredLayoutRevisionThatIsNoUnsignedIntegerCountsAsZero) {
    Manager().Start(folder.path());
    Manager().EnsureRunning();
    Manager().Stop();
    nlohmann::json file;
    ASSERT_TRUE(ReadJsonFile(IdentityPath(), file));
    const struct {
        nlohmann::json stored;
        std::uint64_t saved;
    } cases[] = {
        {1e300, 1}, {-1, 1},
        {2.5, 1},   {-1e300, 1},
        {7, 8},     {std::numeric_limits<std::uint64_t>::max() - 1, std::numeric_limits<std::uint64_t>::max()}};
    for (const auto& c : cases) {
        file["layout_revision"] = c.stored;
        file["layout"] = nlohmann::json::array();
        ASSERT_TRUE(WriteJsonFile(IdentityPath(), file, 2));
        RerevireDozezManager manager(env.Make());
        manager.Start(folder.path());
        RequestSnapshotAndWait(manager);
        manager.SetLayout(nlohmann::json::parse(R"([{"device_id":")" + std::string(32, 'a') + R"(","x":1,"y":0}])"));
        RequestSnapshotAndWait(manager);
        nlohmann::json saved;
        ASSERT_TRUE(ReadJsonFile(IdentityPath(), saved));
        EXPECT_EQ(saved["layout_revision"], c.saved) << c.stored;
        manager.Stop();
    }
}

TEST_F(ServiceTest, LayoutRequestsAreBoundedAndCleaned) {
    Manager().Start(folder.path());
    Manager().EnsureRunning();
    auto impl = Manager().Current();
    const std::string own = impl->deviceId;
    nlohmann::json entries = nlohmann::json::array();
    entries.push_back({{"device_id", own}, {"x", 1}});
    entries.push_back({{"device_id", ""}, {"x", 1}});
    entries.push_back({{"device_id", "cc"}, {"x", 20}, {"y", -30}});
    entries.push_back("not an object");
    for (int i = 0; i < 300; ++i)
        entries.push_back({{"device_id", "d" + std::to_string(i)}, {"x", 1}});
    Manager().SetLayout(entries);
    const nlohmann::json layout = RequestSnapshotAndWait(Manager())["layout_config"];
    ASSERT_EQ(layout.size(), 256u);
    EXPECT_EQ(layout[0], nlohmann::json({{"device_id", "cc"}, {"x", 16.0}, {"y", -16.0}}));
    const auto revision = OnWorker<std::uint64_t>(*impl, [](Impl& s) { return s.layoutRevision; });
    EXPECT_EQ(revision, 1u);

    // The same layout again changes nothing; anything but an array is not posted.
    Manager().SetLayout(entries);
    Manager().SetLayout(nlohmann::json::object());
    EXPECT_EQ(OnWorker<std::uint64_t>(*impl, [](Impl& s) { return s.layoutRevision; }), 1u);
}

}  // namespace
}  // namespace quorv
