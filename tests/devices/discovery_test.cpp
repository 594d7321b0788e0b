// What discovery does with datagrams and what the wallpaper endpoint and client exchange, on real
// services with loopback listeners: datagrams are handed to the service as the multicast socket
// would (no multicast is sent), HTTP goes over loopback connections.

#include <gtest/gtest.h>

#include <asio.hpp>
#include <atomic>
#include <cctype>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"
#include "devices/mdns_message.h"
#include "devices/wallpaper_http.h"
#include "session_test_support.h"

namespace quorv {
namespace {

using namespace std::chrono_literals;
using test::ServiceUnderTest;
using test::WaitFor;
using Impl = RerevireDozezManager::Impl;
using Bytes = std::vector<std::uint8_t>;

// The device id a test names by a short label (up to 16 bytes): the label's bytes in hexadecimal,
// filled to 32 digits with zeros. An id already in that form stays as it is.
std::string Id(const std::string& label) {
    if (IsCanonicalDeviceId(label))
        return label;
    std::string id = HexEncode(reinterpret_cast<const std::uint8_t*>(label.data()), label.size());
    id.resize(32, '0');
    return id;
}

// An id that sorts after every id the service makes for itself: the service does not dial it.
const std::string kIdAfterAny(32, 'f');

MdnsAnnouncementFields PeerFields(const std::string& id, std::uint16_t port) {
    MdnsAnnouncementFields fields;
    fields.deviceId = Id(id);
    fields.deviceName = "Laptop";
    fields.fingerprint = std::string(64, 'e');
    fields.sessionPort = port;
    fields.screenWidth = 2560;
    fields.screenHeight = 1440;
    fields.displays = {{"D1", 0, 0, 2560, 1440, true}};
    return fields;
}

// Hands the datagram to the service as received from `from` (127.0.0.1 unless given).
void Receive(ServiceUnderTest& service, const Bytes& datagram,
             asio::ip::address_v4 from = asio::ip::address_v4::loopback()) {
    service.Do([datagram, from](Impl& s) {
        const std::size_t size = std::min(datagram.size(), s.mdnsBuffer.size());
        std::copy_n(datagram.begin(), size, s.mdnsBuffer.begin());
        s.HandleMdnsMessage(size, asio::ip::udp::endpoint(from, 5353));
    });
}

void Announce(ServiceUnderTest& service, const MdnsAnnouncementFields& fields) {
    Receive(service, BuildMdnsAnnouncement(fields, 0));
}

Impl::Peer PeerOf(ServiceUnderTest& service, const std::string& id) {
    return service.Run<Impl::Peer>([id = Id(id)](Impl& s) {
        const auto found = s.peers.find(id);
        return found == s.peers.end() ? Impl::Peer{} : found->second;
    });
}

void Advance(ServiceUnderTest& service, std::chrono::seconds by) {
    std::lock_guard lock(service.env.mutex);
    service.env.now += by;
}

TEST(Discovery, AnnouncementFillsThePeerAndLaterOnesUpdateIt) {
    ServiceUnderTest service;
    MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
    Announce(service, fields);
    Impl::Peer peer = PeerOf(service, "bbbb");
    EXPECT_EQ(peer.name, "Laptop");
    EXPECT_EQ(peer.announcedFingerprint, std::string(64, 'e'));
    EXPECT_TRUE(peer.fingerprint.empty());  // announced, not trusted
    EXPECT_EQ(peer.port, 4100);
    EXPECT_EQ(peer.endpoint.address(), asio::ip::address_v4::loopback());
    EXPECT_EQ(peer.screenWidth, 2560);
    EXPECT_EQ(peer.displays, fields.displays);

    fields.deviceName.clear();
    fields.displays.clear();
    fields.screenWidth = 0;  // sent as "sw=0": stored as 1
    Announce(service, fields);
    peer = PeerOf(service, "bbbb");
    EXPECT_EQ(peer.name, Id("bbbb"));
    EXPECT_EQ(peer.displays.size(), 1u);
    EXPECT_EQ(peer.screenWidth, 1);

    // The same bytes again, later and from another address: seen anew, reached there; then a
    // changed one from there is read.
    Advance(service, 15s);
    const asio::ip::address_v4 other({127, 0, 0, 2});
    Receive(service, BuildMdnsAnnouncement(fields, 0), other);
    peer = PeerOf(service, "bbbb");
    EXPECT_EQ(peer.endpoint.address(), other);
    EXPECT_EQ(peer.lastSeen, service.Run<Impl::Clock::time_point>([](Impl& s) { return s.environment.now(); }));
    Receive(service, BuildMdnsAnnouncement(fields, 0), other);
    fields.sessionPort = 4101;
    Receive(service, BuildMdnsAnnouncement(fields, 0), other);
    EXPECT_EQ(PeerOf(service, "bbbb").port, 4101);

    // Its own announcement heard back is not a peer.
    Announce(service, PeerFields(service.Id(), 4100));
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.peers.size(); }), 1u);
}

// The "found device" lines among those written.
std::vector<std::string> FoundDeviceLines(const std::vector<std::string>& lines) {
    std::vector<std::string> found;
    for (const std::string& line : lines)
        if (line.find("found device") != std::string::npos)
            found.push_back(line);
    return found;
}

TEST(Discovery, ADeviceIsLoggedWhenFoundAndWhenFoundAgainAfterFallingSilent) {
    testing_support::StartupLogCapture log;
    {
        ServiceUnderTest service;
        const Bytes datagram = BuildMdnsAnnouncement(PeerFields("bbbb", 4100), 0);
        const asio::ip::address_v4 from({10, 1, 255, 3});
        Receive(service, datagram, from);
        Receive(service, datagram, from);
        Advance(service, 21s);
        service.Do([](Impl& s) { s.ExpireSilentPeers(); });
        Receive(service, datagram, from);
    }
    const std::string line = "[Devices] found device Laptop (" + Id("bbbb") + ") at 10.1.255.3 port 4100";
    EXPECT_EQ(FoundDeviceLines(log.Lines()), (std::vector<std::string>{line, line}));
}

TEST(Discovery, AFloodOfNewDevicesWritesABoundedNumberOfLines) {
    testing_support::StartupLogCapture log;
    {
        ServiceUnderTest service;
        for (int i = 0; i < 200; ++i)
            Announce(service, PeerFields("dev" + std::to_string(i), 4100));
    }
    EXPECT_EQ(FoundDeviceLines(log.Lines()).size(), kLogLinesPerMinute);
}

TEST(Discovery, SilentPeersExpireUnlessConnected) {
    ServiceUnderTest service;
    Announce(service, PeerFields("bbbb", 4100));
    Announce(service, PeerFields("cccc", 4200));
    service.Do([](Impl& s) { s.peers[Id("cccc")].connected = true; });
    Advance(service, 20s);
    service.Do([](Impl& s) { s.ExpireSilentPeers(); });
    EXPECT_EQ(PeerOf(service, "bbbb").port, 4100);
    Advance(service, 1s);
    service.Do([](Impl& s) {
        s.ExpireSilentPeers();
        s.peers[Id("cccc")].connected = false;
    });
    EXPECT_EQ(PeerOf(service, "bbbb").port, 0);
    EXPECT_EQ(PeerOf(service, "cccc").port, 4200);
}

std::vector<std::string> UnpairedIds(ServiceUnderTest& service) {
    return service.Run<std::vector<std::string>>([](Impl& s) {
        std::vector<std::string> ids;
        for (const auto& [id, peer] : s.peers)
            if (peer.fingerprint.empty())
                ids.push_back(id);
        return ids;
    });
}

TEST(Discovery, UnpairedRecordsAreBoundedAndPairedOnesStay) {
    ServiceUnderTest service;
    service.Trust(Id("0paired"), std::string(64, 'a'));
    for (int i = 0; i < 70; ++i) {
        Announce(service, PeerFields("stranger" + std::to_string(100 + i), 4000));
        Advance(service, 1s);
    }
    const auto ids = UnpairedIds(service);
    EXPECT_EQ(ids.size(), 64u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), Id("stranger105")), 0);  // among the six silent longest
    EXPECT_EQ(std::count(ids.begin(), ids.end(), Id("stranger106")), 1);
    EXPECT_FALSE(PeerOf(service, "0paired").fingerprint.empty());
}

TEST(Discovery, TheRecordSilentLongestMakesRoomUnlessInUseOrGone) {
    const auto onPeers = [](std::function<void(Impl&)> change) {
        return [change](ServiceUnderTest& service) { service.Do(change); };
    };
    const struct {
        const char* what;
        std::function<void(ServiceUnderTest&)> change;  // after strangers 0..63 were heard in order
        std::vector<std::string> absent;                // after a new device; strangers 0..2 else stay
        std::size_t unpaired = 64;
    } cases[] = {
        {"nothing changed", [](ServiceUnderTest&) {}, {"stranger0"}},
        {"the first heard again",
         [](ServiceUnderTest& s) { Announce(s, PeerFields("stranger0", 4000)); },
         {"stranger1"}},
        {"the first in a session",
         onPeers([](Impl& s) { s.peers.at(Id("stranger0")).connected = true; }),
         {"stranger1"}},
        {"the first two pairing or dialled",
         onPeers([](Impl& s) {
             s.peers.at(Id("stranger0")).pairing = true;
             s.peers.at(Id("stranger1")).connecting = true;
         }),
         {"stranger2"}},
        {"the first paired since",
         onPeers([](Impl& s) { s.PeerRecord(Id("stranger0")).fingerprint = std::string(64, 'a'); }),
         {}},
        {"the second forgotten", onPeers([](Impl& s) { s.ForgetDevice(Id("stranger1")); }), {"stranger1"}},
        {"a record made before its device was heard",
         onPeers([](Impl& s) { s.PeerRecord(Id("visitor")); }),
         {"visitor"},
         65},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ServiceUnderTest service;
        for (int i = 0; i < 64; ++i) {
            Announce(service, PeerFields("stranger" + std::to_string(i), 4000));
            Advance(service, 1s);
        }
        c.change(service);
        Announce(service, PeerFields("newcomer", 4000));
        EXPECT_EQ(UnpairedIds(service).size(), c.unpaired);
        EXPECT_EQ(PeerOf(service, "newcomer").port, 4000);
        const auto present = [&](const std::string& id) {
            return service.Run<bool>([id = Id(id)](Impl& s) { return s.peers.count(id) == 1; });
        };
        for (const std::string& id : c.absent)
            EXPECT_FALSE(present(id)) << id;
        for (const std::string id : {"stranger0", "stranger1", "stranger2"}) {
            if (std::count(c.absent.begin(), c.absent.end(), id) == 0)
                EXPECT_TRUE(present(id)) << id;
        }
    }
}

TEST(Discovery, WhenEveryUnpairedRecordIsInUseANewDeviceIsIgnored) {
    ServiceUnderTest service;
    for (int i = 0; i < 64; ++i)
        Announce(service, PeerFields("stranger" + std::to_string(i), 4000));
    service.Do([](Impl& s) {
        for (auto& [id, peer] : s.peers)
            peer.connected = true;
    });
    Announce(service, PeerFields("newcomer", 4000));
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.peers.size(); }), 64u);
    EXPECT_EQ(PeerOf(service, "newcomer").port, 0);
}

TEST(Discovery, QueriesAreAnsweredAtMostOnceASecond) {
    ServiceUnderTest service;
    const Bytes query = BuildMdnsQuery();
    Receive(service, query);
    const auto first = service.Run<std::optional<Impl::Clock::time_point>>([](Impl& s) { return s.lastQueryAnswer; });
    ASSERT_TRUE(first.has_value());
    Receive(service, query);
    EXPECT_EQ(service.Run<std::optional<Impl::Clock::time_point>>([](Impl& s) { return s.lastQueryAnswer; }), first);
    Advance(service, 1s);
    Receive(service, query);
    EXPECT_EQ(service.Run<std::optional<Impl::Clock::time_point>>([](Impl& s) { return s.lastQueryAnswer; }),
              *first + 1s);
}

TEST(Discovery, AQueryWithinTheSecondIsAnsweredOnceAtItsEnd) {
    ServiceUnderTest service;
    const auto lastAnswer = [&] {
        return service.Run<std::optional<Impl::Clock::time_point>>([](Impl& s) { return s.lastQueryAnswer; });
    };
    const auto due = [&] { return service.Run<bool>([](Impl& s) { return s.queryAnswerDue; }); };
    const Bytes query = BuildMdnsQuery();
    Receive(service, query);
    const auto first = lastAnswer();
    ASSERT_TRUE(first.has_value());
    {
        std::lock_guard lock(service.env.mutex);
        service.env.now += 500ms;
    }
    Receive(service, query);
    Receive(service, query);
    EXPECT_EQ(lastAnswer(), first);
    EXPECT_TRUE(due());
    EXPECT_TRUE(WaitFor([&] { return !due(); }, 30s));
    EXPECT_EQ(lastAnswer(), *first + 500ms);
}

TEST(Discovery, OnlyVisibleChangesRebuildTheSnapshotAndAFloodBuildsOne) {
    ServiceUnderTest service;
    const auto due = [&] { return service.Run<bool>([](Impl& s) { return s.snapshotDue; }); };
    // A snapshot is coming: its 100 ms timer runs, or on a slow machine it has already fired and the
    // snapshot waits for the UI thread (or is about to).
    const auto coming = [&] {
        return due() || WaitFor([&] { return service.env.ui.Pending() != 0; }, std::chrono::seconds(2));
    };
    const auto shownAfterTimer = [&] {
        EXPECT_TRUE(WaitFor([&] { return !due() && service.env.ui.Pending() != 0; }));
        service.env.ui.RunAll();
        auto shown = std::move(service.env.shown);
        service.env.shown.clear();
        return shown;
    };
    MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
    Announce(service, fields);
    EXPECT_TRUE(coming());
    ASSERT_EQ(shownAfterTimer().size(), 1u);

    // The same announcement again, a new session port or fingerprint: nothing on the page changes.
    Announce(service, fields);
    fields.sessionPort = 4101;
    fields.fingerprint = std::string(64, 'd');
    Announce(service, fields);
    EXPECT_FALSE(due());
    EXPECT_EQ(service.env.ui.Pending(), 0u);

    // Each of these is shown.
    const std::function<void(MdnsAnnouncementFields&)> changes[] = {
        [](MdnsAnnouncementFields& f) { f.deviceName = "Renamed"; },
        [](MdnsAnnouncementFields& f) { f.screenWidth = 1280; },
        [](MdnsAnnouncementFields& f) {
            f.displays.push_back({"D2", 2560, 0, 1280, 1024, false});
        },
        [](MdnsAnnouncementFields& f) { f.wallpaperUrl = "http://h.local:1/other"; },
    };
    for (const auto& change : changes) {
        change(fields);
        Announce(service, fields);
        EXPECT_TRUE(coming());
        EXPECT_EQ(shownAfterTimer().size(), 1u);
    }
    // Heard again after falling silent: available again.
    Advance(service, 20s);
    Announce(service, fields);
    EXPECT_TRUE(coming());
    shownAfterTimer();

    // Fifty new devices in one burst: one snapshot holding them all.
    service.Do([](Impl& s) {
        for (int i = 0; i < 50; ++i) {
            const Bytes datagram = BuildMdnsAnnouncement(PeerFields("flood" + std::to_string(i), 4000), 0);
            std::copy(datagram.begin(), datagram.end(), s.mdnsBuffer.begin());
            s.HandleMdnsMessage(datagram.size(), asio::ip::udp::endpoint(asio::ip::address_v4::loopback(), 5353));
        }
    });
    const auto shown = shownAfterTimer();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].snapshot["peers"].size(), 51u);
}

bool Connected(ServiceUnderTest& service, const std::string& id) {
    const auto peer = service.PeerObject(id);
    return peer.is_object() && peer["connected"] == true;
}

// Each of the two trusts the other: the one with the smaller id first, then the other.
std::pair<ServiceUnderTest*, ServiceUnderTest*> PairedBySize(ServiceUnderTest& a, ServiceUnderTest& b) {
    ServiceUnderTest* smaller = DeviceIdLess(a.Id(), b.Id()) ? &a : &b;
    ServiceUnderTest* larger = smaller == &a ? &b : &a;
    smaller->Trust(larger->Id(), larger->Fingerprint());
    larger->Trust(smaller->Id(), smaller->Fingerprint());
    return {smaller, larger};
}

TEST(Discovery, OnlyTheSmallerIdDialsAPairedDevice) {
    ServiceUnderTest a;
    ServiceUnderTest b;
    const auto paired = PairedBySize(a, b);
    ServiceUnderTest* smaller = paired.first;
    ServiceUnderTest* larger = paired.second;

    // The larger id hears the smaller one and waits.
    Announce(*larger, PeerFields(smaller->Id(), smaller->Port()));
    EXPECT_FALSE(PeerOf(*larger, smaller->Id()).connecting);
    // The smaller id hears the larger one and dials.
    Announce(*smaller, PeerFields(larger->Id(), larger->Port()));
    EXPECT_TRUE(WaitFor([&] { return Connected(*smaller, larger->Id()) && Connected(*larger, smaller->Id()); }));
}

TEST(Discovery, AForgedAnnouncementNeitherMovesNorRenamesAConnectedPairedDevice) {
    ServiceUnderTest a;
    ServiceUnderTest b;
    const auto paired = PairedBySize(a, b);
    ServiceUnderTest* smaller = paired.first;
    ServiceUnderTest* larger = paired.second;
    Announce(*smaller, PeerFields(larger->Id(), larger->Port()));
    ASSERT_TRUE(WaitFor([&] { return Connected(*smaller, larger->Id()) && Connected(*larger, smaller->Id()); }));
    const Impl::Peer before = PeerOf(*smaller, larger->Id());

    MdnsAnnouncementFields forged = PeerFields(larger->Id(), 4999);
    forged.deviceName = "Forged";
    forged.screenWidth = 640;
    forged.screenHeight = 480;
    forged.displays = {{"EVIL", 0, 0, 640, 480, true}};
    Receive(*smaller, BuildMdnsAnnouncement(forged, 0), asio::ip::address_v4({127, 0, 0, 9}));
    const Impl::Peer after = PeerOf(*smaller, larger->Id());
    EXPECT_EQ(after.endpoint, before.endpoint);
    EXPECT_EQ(after.port, larger->Port());
    EXPECT_EQ(after.name, before.name);
    EXPECT_NE(after.name, "Forged");
    EXPECT_EQ(after.screenWidth, before.screenWidth);
    EXPECT_EQ(after.displays, before.displays);
    EXPECT_TRUE(after.connected);
    // What is saved keeps the name the device's own hello gave.
    smaller->Do([](Impl& s) { s.SaveState(); });
    std::ifstream file(smaller->DataFolder() / kIdentityFileName, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(text.find("Forged"), std::string::npos);
}

TEST(Discovery, AnnouncementsWithIdsInAnyOtherFormAreIgnored) {
    testing_support::StartupLogCapture log;
    ServiceUnderTest service;
    const std::string valid = Id("bbbb");
    std::string upper = valid;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    upper[31] = 'F';
    for (const std::string& id : {upper, valid.substr(1), valid + "0", valid.substr(1) + "\n", "\x1B" + valid.substr(1),
                                  valid.substr(3) + "\xE2\x80\xAE", valid.substr(1) + "\xFF", std::string()}) {
        MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
        fields.deviceId = id;
        Announce(service, fields);
    }
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.peers.size(); }), 0u);
    EXPECT_TRUE(FoundDeviceLines(log.Lines()).empty());
    EXPECT_EQ(service.Snapshot()["peers"].size(), 0u);
}

TEST(Discovery, AnUnconnectedPairedDeviceIsCalledWhereItsLastSessionWasUntilACallThereFails) {
    ServiceUnderTest service;
    const std::string id = kIdAfterAny;
    service.Trust(id, std::string(64, 'd'));
    const asio::ip::address_v4 confirmed({127, 0, 0, 5});
    service.Do([id, confirmed](Impl& s) {
        Impl::Peer& peer = s.PeerRecord(id);
        peer.confirmedAddress = confirmed;
        peer.endpoint = asio::ip::udp::endpoint(confirmed, 0);
        peer.port = 4000;
    });
    // An announcement from elsewhere does not move the device; one from where it was does.
    Receive(service, BuildMdnsAnnouncement(PeerFields(id, 4321), 0), asio::ip::address_v4({127, 0, 0, 7}));
    EXPECT_EQ(PeerOf(service, id).endpoint.address(), confirmed);
    EXPECT_EQ(PeerOf(service, id).port, 4000);
    // Nothing listens on a port it never opened: the call there fails.
    asio::io_context context;
    asio::ip::tcp::acceptor closed(context, asio::ip::tcp::endpoint(confirmed, 0));
    const std::uint16_t unused = closed.local_endpoint().port();
    closed.close();
    Receive(service, BuildMdnsAnnouncement(PeerFields(id, unused), 0), confirmed);
    EXPECT_EQ(PeerOf(service, id).port, unused);
    service.manager->ConnectToPeer(id);  // dials as the user's Pair button does
    ASSERT_TRUE(WaitFor([&] {
        const Impl::Peer peer = PeerOf(service, id);
        return !peer.connecting && peer.confirmedAddress.is_unspecified();
    }));
    Receive(service, BuildMdnsAnnouncement(PeerFields(id, 4321), 0), asio::ip::address_v4({127, 0, 0, 7}));
    EXPECT_EQ(PeerOf(service, id).endpoint.address(), asio::ip::make_address("127.0.0.7"));
    EXPECT_EQ(PeerOf(service, id).port, 4321);
}

TEST(Discovery, AnAnnouncementOnlyGivesAnUnconnectedPairedDeviceAPlaceToCall) {
    ServiceUnderTest service;
    const std::string id = kIdAfterAny;  // not dialled on its own
    service.Trust(id, std::string(64, 'd'));
    MdnsAnnouncementFields fields = PeerFields(id, 4321);
    fields.deviceName = "Renamed";
    Receive(service, BuildMdnsAnnouncement(fields, 0), asio::ip::address_v4({127, 0, 0, 7}));
    const Impl::Peer peer = PeerOf(service, id);
    EXPECT_EQ(peer.endpoint.address(), asio::ip::make_address("127.0.0.7"));
    EXPECT_EQ(peer.port, 4321);
    EXPECT_EQ(peer.name, "trusted");
    EXPECT_EQ(peer.screenWidth, 1920);
    EXPECT_TRUE(peer.displays.empty());
}

TEST(Discovery, SpoofedAnnouncementOfAPairedIdOnlyMakesTheDialFail) {
    ServiceUnderTest a;
    ServiceUnderTest impostor;
    // A device paired with `a`, whose id sorts after it; the impostor announces that id with its own
    // session port, and a fingerprint copied from the real device.
    const std::string pairedId = kIdAfterAny;
    const std::string pairedFingerprint(64, 'd');
    a.Trust(pairedId, pairedFingerprint);
    MdnsAnnouncementFields fields = PeerFields(pairedId, impostor.Port());
    fields.fingerprint = pairedFingerprint;
    Announce(a, fields);
    ASSERT_TRUE(WaitFor([&] {
        const Impl::Peer peer = PeerOf(a, pairedId);
        return !peer.connecting && !peer.connected;
    }));
    EXPECT_FALSE(Connected(a, pairedId));
    EXPECT_EQ(PeerOf(a, pairedId).fingerprint, pairedFingerprint);
}

// Sends the request to the service's wallpaper endpoint and reads until it closes.
std::string Exchange(std::uint16_t port, const std::string& request) {
    asio::io_context context;
    asio::ip::tcp::socket socket(context);
    socket.connect({asio::ip::address_v4::loopback(), port});
    asio::write(socket, asio::buffer(request));
    std::string response;
    asio::error_code error;
    asio::read(socket, asio::dynamic_buffer(response), error);
    return response;
}

TEST(WallpaperEndpoint, AnswersOnlyGetsOfThePicture) {
    ServiceUnderTest service;
    const Bytes png = {0x89, 'P', 'N', 'G', 1, 2, 3};
    service.Do([png](Impl& s) { s.wallpaperPng = png; });
    const std::uint16_t port = service.Run<std::uint16_t>([](Impl& s) { return s.httpPort; });
    const std::string picture = WallpaperResponseHead(true, png.size()) + std::string(png.begin(), png.end());
    const std::string notFound =
        "HTTP/1.1 404 Not Found\r\nContent-Type: image/png\r\nContent-Length: 0\r\nCache-Control: public, "
        "max-age=3600\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n";
    EXPECT_EQ(picture,
              "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 7\r\nCache-Control: public, "
              "max-age=3600\r\nAccess-Control-Allow-Origin: *\r\nConnection: close\r\n\r\n\x89PNG\x01\x02\x03");
    const struct {
        std::string request;
        std::string response;
    } cases[] = {
        {"GET /wallpaper.png HTTP/1.1\r\n\r\n", picture},
        {"GET /wallpaper.pngX?q HTTP/9\r\n\r\n", picture},
        {"POST /wallpaper.png HTTP/1.1\r\n\r\n", notFound},
        {"GET /other HTTP/1.1\r\n\r\n", notFound},
        {"GET /wallpaper.pn HTTP/1.1\r\n\r\n", notFound},
        {"GET /" + std::string(5000, 'a') + " HTTP/1.1\r\n\r\n", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Exchange(port, c.request), c.response) << c.request.substr(0, 40);

    service.Do([](Impl& s) { s.wallpaperPng.clear(); });
    EXPECT_EQ(Exchange(port, "GET /wallpaper.png HTTP/1.1\r\n\r\n"), notFound);
}

// A one-connection HTTP server on loopback answering with the given bytes, recording the request.
class FakeWallpaperServer {
public:
    explicit FakeWallpaperServer(std::string response) : acceptor_(context_, {asio::ip::address_v4::loopback(), 0}) {
        thread_ = std::thread([this, response] {
            asio::ip::tcp::socket socket(context_);
            asio::error_code error;
            acceptor_.accept(socket, error);
            if (error)
                return;
            std::string head;
            asio::read_until(socket, asio::dynamic_buffer(head), "\r\n\r\n", error);
            {
                std::lock_guard lock(mutex_);
                request_ = head;
            }
            asio::write(socket, asio::buffer(response), error);
        });
    }
    ~FakeWallpaperServer() {
        asio::error_code ignored;
        acceptor_.close(ignored);
        thread_.join();
    }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    std::string Request() {
        std::lock_guard lock(mutex_);
        return request_;
    }

private:
    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    std::thread thread_;
    std::mutex mutex_;
    std::string request_;
};

// The signature and header chunk of a PNG of the size, and some bytes after them.
std::string PngHead(std::uint32_t width, std::uint32_t height) {
    std::string png("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            png += static_cast<char>((side >> shift) & 0xFF);
    return png + std::string("\x08\x06\0\0\0-picture", 13);
}

TEST(WallpaperClient, FetchesFromTheAnnouncementsSourceAndChecksTheAnswer) {
    const std::string png = PngHead(480, 270);
    const struct {
        std::string response;
        bool pictured;
    } cases[] = {
        {WallpaperResponseHead(true, png.size()) + png, true},
        {WallpaperResponseHead(false, 0), false},
        {WallpaperResponseHead(true, 4) + "GIF8", false},
        {WallpaperResponseHead(true, 37) + PngHead(481, 270), false},
        {WallpaperResponseHead(true, 37) + PngHead(480, 271), false},
        {WallpaperResponseHead(true, 37) + PngHead(16384, 16384), false},
        {WallpaperResponseHead(true, 37) + PngHead(0, 1), false},
        {WallpaperResponseHead(true, 12) + "\x89PNG-picture", false},
        {WallpaperResponseHead(true, kWallpaperResponseLimit) + "\x89PNG" + std::string(kWallpaperResponseLimit, 'x'),
         false},
    };
    for (const auto& c : cases) {
        ServiceUnderTest service;
        FakeWallpaperServer server(c.response);
        MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
        // The host does not resolve: the download goes to the announcement's source address.
        fields.wallpaperUrl = "http://nowhere.invalid:" + std::to_string(server.Port()) + "/wallpaper.png?v=1";
        Announce(service, fields);
        ASSERT_TRUE(WaitFor([&] { return !PeerOf(service, "bbbb").wallpaperFetching; }));
        EXPECT_EQ(server.Request(), "GET /wallpaper.png?v=1 HTTP/1.1\r\nHost: quorv-peer\r\nConnection: close\r\n\r\n");
        const Impl::Peer peer = PeerOf(service, "bbbb");
        if (c.pictured) {
            const std::vector<std::uint8_t> bytes(png.begin(), png.end());
            EXPECT_EQ(peer.wallpaperDataUrl, "data:image/png;base64," + EncodeBase64(bytes.data(), bytes.size()));
        } else {
            EXPECT_TRUE(peer.wallpaperDataUrl.empty()) << c.response.substr(0, 20);
        }
    }
}

// Wallpaper timers short enough to wait for, the session timers long.
SessionTimings WallpaperTimings(std::chrono::milliseconds head, std::chrono::milliseconds download) {
    SessionTimings timings = test::SlowTimings();
    timings.wallpaperRequestHead = head;
    timings.wallpaperDownload = download;
    return timings;
}

// Whether the server closed the connection: a read ends without data.
bool ClosedByServer(asio::ip::tcp::socket& socket) {
    char byte = 0;
    asio::error_code error;
    return socket.read_some(asio::buffer(&byte, 1), error) == 0 && error;
}

std::size_t ServedConnections(ServiceUnderTest& service) {
    return service.Run<std::size_t>([](Impl& s) { return s.wallpaperConnections; });
}

TEST(WallpaperEndpoint, ClosesAClientThatDoesNotFinishItsHeadInTime) {
    ServiceUnderTest service(WallpaperTimings(50ms, 30s));
    const std::uint16_t port = service.Run<std::uint16_t>([](Impl& s) { return s.httpPort; });
    asio::io_context context;
    asio::ip::tcp::socket silent(context), partial(context);
    silent.connect({asio::ip::address_v4::loopback(), port});
    partial.connect({asio::ip::address_v4::loopback(), port});
    asio::write(partial, asio::buffer(std::string("GET /wallpaper.png HTTP/1.1\r\n")));
    EXPECT_TRUE(ClosedByServer(silent));
    EXPECT_TRUE(ClosedByServer(partial));
    EXPECT_TRUE(WaitFor([&] { return ServedConnections(service) == 0; }));
}

TEST(WallpaperEndpoint, ServesAtMostEightConnectionsAtOnce) {
    ServiceUnderTest service(WallpaperTimings(30s, 30s));
    service.Do([](Impl& s) { s.wallpaperPng = {0x89, 'P', 'N', 'G'}; });
    const std::uint16_t port = service.Run<std::uint16_t>([](Impl& s) { return s.httpPort; });
    asio::io_context context;
    std::vector<std::unique_ptr<asio::ip::tcp::socket>> waiting;
    for (int i = 0; i < 8; ++i) {
        waiting.push_back(std::make_unique<asio::ip::tcp::socket>(context));
        waiting.back()->connect({asio::ip::address_v4::loopback(), port});
    }
    ASSERT_TRUE(WaitFor([&] { return ServedConnections(service) == 8; }));
    // The ninth is closed unanswered even though it asks properly.
    asio::ip::tcp::socket ninth(context);
    ninth.connect({asio::ip::address_v4::loopback(), port});
    asio::write(ninth, asio::buffer(std::string("GET /wallpaper.png HTTP/1.1\r\n\r\n")));
    EXPECT_TRUE(ClosedByServer(ninth));
    EXPECT_EQ(ServedConnections(service), 8u);

    // One of the eight leaves: the next request is answered.
    waiting.front()->close();
    ASSERT_TRUE(WaitFor([&] { return ServedConnections(service) == 7; }));
    EXPECT_EQ(Exchange(port, "GET /wallpaper.png HTTP/1.1\r\n\r\n"), WallpaperResponseHead(true, 4) + "\x89PNG");
}

// A server that accepts every connection and never answers, counting them.
class SilentServer {
public:
    SilentServer() : acceptor_(context_, {asio::ip::address_v4::loopback(), 0}) {
        Accept();
        thread_ = std::thread([this] { context_.run(); });
    }
    ~SilentServer() {
        context_.stop();
        thread_.join();
    }
    std::uint16_t Port() const { return acceptor_.local_endpoint().port(); }
    std::size_t Accepted() const { return accepted_.load(); }

private:
    void Accept() {
        auto socket = std::make_shared<asio::ip::tcp::socket>(context_);
        acceptor_.async_accept(*socket, [this, socket](const asio::error_code& error) {
            if (error)
                return;
            ++accepted_;
            sockets_.push_back(socket);
            Accept();
        });
    }

    asio::io_context context_;
    asio::ip::tcp::acceptor acceptor_;
    std::vector<std::shared_ptr<asio::ip::tcp::socket>> sockets_;
    std::atomic<std::size_t> accepted_{0};
    std::thread thread_;
};

TEST(WallpaperClient, GivesUpOnASilentServerAndRetriesAtALaterAnnouncement) {
    ServiceUnderTest service(WallpaperTimings(30s, 50ms));
    SilentServer server;
    MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
    fields.wallpaperUrl = "http://h.local:" + std::to_string(server.Port()) + "/wallpaper.png?v=1";
    Announce(service, fields);
    ASSERT_TRUE(WaitFor([&] { return server.Accepted() == 1 && !PeerOf(service, "bbbb").wallpaperFetching; }));
    EXPECT_TRUE(PeerOf(service, "bbbb").wallpaperDataUrl.empty());
    EXPECT_EQ(service.Run<std::size_t>([](Impl& s) { return s.wallpaperDownloads; }), 0u);

    // An unpaired device's wallpaper is fetched from one address once a minute.
    Advance(service, 60s);
    Announce(service, fields);
    EXPECT_TRUE(WaitFor([&] { return server.Accepted() == 2; }));
}

TEST(WallpaperClient, FreshIdsAnnouncedFromOneAddressFetchOnceAMinute) {
    ServiceUnderTest service(WallpaperTimings(30s, 30s));
    SilentServer server;
    const auto downloads = [&] { return service.Run<std::size_t>([](Impl& s) { return s.wallpaperDownloads; }); };
    const auto announceFresh = [&](int n) {
        MdnsAnnouncementFields fields = PeerFields("fresh" + std::to_string(n), 4100);
        fields.wallpaperUrl =
            "http://h.local:" + std::to_string(server.Port()) + "/wallpaper.png?v=" + std::to_string(n);
        Announce(service, fields);
    };
    for (int i = 0; i < 20; ++i)
        announceFresh(i);
    EXPECT_EQ(downloads(), 1u);
    Advance(service, 59s);
    announceFresh(20);
    EXPECT_EQ(downloads(), 1u);
    Advance(service, 1s);
    announceFresh(21);
    EXPECT_EQ(downloads(), 2u);
}

TEST(WallpaperClient, RefusedPicturesAreLoggedAFewTimesAMinute) {
    testing_support::StartupLogCapture log;
    ServiceUnderTest service;
    const std::string response = WallpaperResponseHead(true, 37) + PngHead(16384, 16384);
    const std::vector<std::uint8_t> bytes(response.begin(), response.end());
    const auto refuse = [&](int times) {
        service.Do([&](Impl& s) {
            for (int i = 0; i < times; ++i) {
                const std::string id = Id("picture" + std::to_string(i));
                s.PeerRecord(id).wallpaperUrl = "http://h.local:1/w";
                s.OnWallpaperResponse(id, "http://h.local:1/w", bytes);
            }
        });
    };
    refuse(50);
    EXPECT_EQ(log.Count("is not a thumbnail's size"), kRepeatedLinesPerMinute);
    Advance(service, 61s);
    refuse(1);
    EXPECT_EQ(log.Count("is not a thumbnail's size"), kRepeatedLinesPerMinute + 1);
    EXPECT_EQ(log.Count("; " + std::to_string(50 - kRepeatedLinesPerMinute) + " such lines left out"), 1u);
}

TEST(WallpaperClient, UrlsThatAreNotFetched) {
    const struct {
        const char* url;
        bool ok;
        std::uint16_t port;
    } cases[] = {
        {"http://h.local:8080/wallpaper.png?v=1", true, 8080},
        {"https://h.local:8080/wallpaper.png", false, 0},
        {"http://h.local/wallpaper.png", false, 0},
        {"http://h.local:0/wallpaper.png", false, 0},
        {"http://h.local:70000/wallpaper.png", false, 0},
        {"http://h.local:8080/other", false, 0},
        {"http://h.local:8080", false, 0},
        {"http://h:1/wallpaper.png\r\nX: y", false, 0},
    };
    for (const auto& c : cases) {
        WallpaperTarget target;
        EXPECT_EQ(ParseWallpaperUrl(c.url, target), c.ok) << c.url;
        EXPECT_EQ(target.port, c.port) << c.url;
    }
    ServiceUnderTest service;
    MdnsAnnouncementFields fields = PeerFields("bbbb", 4100);
    fields.wallpaperUrl = "http://h.local:8080/other";
    Announce(service, fields);
    const Impl::Peer peer = PeerOf(service, "bbbb");
    EXPECT_FALSE(peer.wallpaperFetching);
    EXPECT_EQ(peer.wallpaperUrl, fields.wallpaperUrl);
}

}  // namespace
}  // namespace quorv
