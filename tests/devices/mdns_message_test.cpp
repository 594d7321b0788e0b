#include "devices/mdns_message.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <tuple>

#include "devices/device_text.h"

namespace quorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The announcement of the fixed identity below, built byte by byte from the record layout.
constexpr std::string_view kAnnouncementHex =
    "000084000000000500000000065f71756f7276045f746370056c6f63616c00000c000100000078001c08613162326333"
    "6434065f71756f7276045f746370056c6f63616c00095f7365727669636573075f646e732d7364045f756470056c6f63"
    "616c00000c0001000000780013065f71756f7276045f746370056c6f63616c00086131623263336434065f71756f7276"
    "045f746370056c6f63616c000021800100000078001600000000c350086131623263336434056c6f63616c0008613162"
    "3263336434065f71756f7276045f746370056c6f63616c00001080010000007800ef0b69643d6131623263336434096e"
    "616d653d4465736b4366703d616261626162616261626162616261626162616261626162616261626162616261626162"
    "6162616261626162616261626162616261626162616261626162616203763d310773773d333834300773683d31303830"
    "3f77703d687474703a2f2f61316232633364342e6c6f63616c3a35303030312f77616c6c70617065722e706e673f763d"
    "303132333435363738396162636465661e643d5c5c2e5c444953504c4159312c302c302c313932302c313038302c3121"
    "643d5c5c2e5c444953504c4159322c313932302c302c313932302c313038302c30086131623263336434056c6f63616c"
    "0000018001000000780004c0a80114";

MdnsAnnouncementFields FixedIdentity() {
    MdnsAnnouncementFields fields;
    fields.deviceId = "a1b2c3d4";
    fields.deviceName = "Desk";
    fields.fingerprint = std::string(64, 'a');
    for (std::size_t i = 1; i < 64; i += 2)
        fields.fingerprint[i] = 'b';
    fields.sessionPort = 50000;
    fields.screenWidth = 3840;
    fields.screenHeight = 1080;
    fields.wallpaperUrl = "http://a1b2c3d4.local:50001/wallpaper.png?v=0123456789abcdef";
    fields.displays = {{"\\\\.\\DISPLAY1", 0, 0, 1920, 1080, true}, {"\\\\.\\DISPLAY2", 1920, 0, 1920, 1080, false}};
    return fields;
}

std::uint32_t Address(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    std::uint32_t address = 0;
    const std::uint8_t octets[] = {a, b, c, d};
    std::memcpy(&address, octets, 4);
    return address;
}

TEST(MdnsQuery, ThirtyFiveBytesAskingForTheServiceType) {
    const Bytes query = BuildMdnsQuery();
    const Bytes expected = {0,   0, 0,   0,   0,   1,   0, 0,   0,   0,   0,   0,   6, '_',  'q',  'u',  'o', 'r',
                            'v', 4, '_', 't', 'c', 'p', 5, 'l', 'o', 'c', 'a', 'l', 0, 0x00, 0x0C, 0x00, 0x01};
    EXPECT_EQ(query, expected);
    EXPECT_EQ(query.size(), 35u);
}

TEST(MdnsAnnouncement, FixedIdentityMatchesTheFixture) {
    const Bytes announcement = BuildMdnsAnnouncement(FixedIdentity(), Address(192, 168, 1, 20));
    EXPECT_EQ(HexEncode(announcement), kAnnouncementHex);

    // Without an address the A record is left out and the answer count says 4.
    const Bytes withoutAddress = BuildMdnsAnnouncement(FixedIdentity(), 0);
    EXPECT_EQ(withoutAddress[7], 4);
    const std::string_view hex = kAnnouncementHex;
    const std::size_t aRecordHex = 2 * 30;  // "a1b2c3d4.local", type, class, TTL, length, 4 bytes
    EXPECT_EQ(HexEncode(withoutAddress),
              std::string(hex.substr(0, 14)) + "04" + std::string(hex.substr(16, hex.size() - 16 - aRecordHex)));
}

TEST(MdnsAnnouncement, LongLabelsAndStringsAreCut) {
    MdnsAnnouncementFields fields = FixedIdentity();
    fields.deviceId = std::string(64, 'x');
    fields.deviceName = std::string(300, 'n');
    const Bytes announcement = BuildMdnsAnnouncement(fields, 0);
    // The first record's RDATA is the instance name: its first label holds 63 bytes.
    const std::size_t rdata = 12 + (kServiceTypeName.size() + 2) + 10;
    EXPECT_EQ(announcement[rdata], 63);
    std::size_t offset = rdata;
    std::string name;
    ASSERT_TRUE(ReadDnsName(announcement.data(), announcement.size(), offset, name));
    EXPECT_EQ(name, std::string(63, 'x') + "._quorv._tcp.local");

    const MdnsReading reading = ReadMdnsMessage(announcement.data(), announcement.size());
    ASSERT_TRUE(reading.recordsRead);
    EXPECT_EQ(reading.name, std::string(250, 'n'));  // "name=" and 250 bytes make 255
    EXPECT_EQ(reading.deviceId, std::string(64, 'x'));
}

TEST(MdnsAnnouncement, ReadsBackWhatWasAnnounced) {
    MdnsAnnouncementFields fields = FixedIdentity();
    fields.deviceId = "a1b2c3d4" + std::string(24, '0');
    const Bytes announcement = BuildMdnsAnnouncement(fields, Address(10, 0, 0, 1));
    const MdnsReading reading = ReadMdnsMessage(announcement.data(), announcement.size());
    EXPECT_FALSE(reading.queryForUs);
    ASSERT_TRUE(reading.recordsRead);
    EXPECT_EQ(reading.deviceId, fields.deviceId);
    EXPECT_EQ(reading.name, "Desk");
    EXPECT_EQ(reading.fingerprint, fields.fingerprint);
    EXPECT_EQ(reading.version, 1);
    EXPECT_EQ(reading.port, 50000);
    EXPECT_EQ(reading.screenWidth, 3840);
    EXPECT_EQ(reading.wallpaperUrl, fields.wallpaperUrl);
    EXPECT_EQ(reading.displays, fields.displays);
    EXPECT_TRUE(IsAcceptableAnnouncement(reading, std::string(32, 'f')));
    EXPECT_FALSE(IsAcceptableAnnouncement(reading, fields.deviceId));
}

// A datagram of the given questions and records, each record written in full.
struct Record {
    std::string name;
    std::uint16_t type;
    Bytes rdata;
};

Bytes Datagram(const std::vector<std::pair<std::string, std::uint16_t>>& questions,
               const std::vector<Record>& records) {
    Bytes bytes;
    for (const std::uint16_t field : {0, 0, static_cast<int>(questions.size()), static_cast<int>(records.size()), 0, 0})
        AppendU16BigEndian(bytes, field);
    for (const auto& [name, type] : questions) {
        AppendDnsName(bytes, name);
        AppendU16BigEndian(bytes, type);
        AppendU16BigEndian(bytes, 1);
    }
    for (const Record& record : records)
        AppendDnsRecord(bytes, record.name, record.type, 0x8001, record.rdata);
    return bytes;
}

Bytes Txt(const std::vector<std::string>& strings) {
    Bytes bytes;
    for (const std::string& text : strings) {
        bytes.push_back(static_cast<std::uint8_t>(text.size()));
        bytes.insert(bytes.end(), text.begin(), text.end());
    }
    return bytes;
}

Bytes Srv(std::uint16_t port) {
    Bytes bytes;
    AppendU16BigEndian(bytes, 0);
    AppendU16BigEndian(bytes, 0);
    AppendU16BigEndian(bytes, port);
    AppendDnsName(bytes, "peer.local");
    return bytes;
}

// An announced device's id.
const std::string kPeer = "0123456789abcdef0123456789abcdef";

std::string Upper(std::string text) {
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

Bytes Announcement(std::uint16_t port, const std::vector<std::string>& txt) {
    return Datagram(
        {}, {{"peer._quorv._tcp.local", kDnsTypeSrv, Srv(port)}, {"peer._quorv._tcp.local", kDnsTypeTxt, Txt(txt)}});
}

TEST(MdnsReading, EdgeCases) {
    const std::string own(32, 'a');
    Bytes pointerLoop = Datagram({}, {});
    pointerLoop[7] = 1;  // one record whose name points to itself
    pointerLoop.insert(pointerLoop.end(), {0xC0, 12});
    Bytes pastEnd = Datagram({{"_services._dns-sd._udp.local", kDnsTypePtr}},
                             {{"peer._quorv._tcp.local", kDnsTypeSrv, Srv(4000)},
                              {"peer._quorv._tcp.local", kDnsTypeTxt, Txt({"id=" + kPeer, "v=1"})}});
    // The TXT record's RDLENGTH (its high byte, before its RDATA) runs past the end.
    pastEnd[pastEnd.size() - Txt({"id=" + kPeer, "v=1"}).size() - 2] = 0xFF;

    const struct {
        const char* what;
        Bytes datagram;
        bool queryForUs;
        bool accepted;
        std::function<void(const MdnsReading&)> check;
    } cases[] = {
        {"twelve bytes, counts zero", Bytes(12, 0), false, false, nullptr},
        {"eleven bytes", Bytes(11, 0), false, false, nullptr},
        {"enumeration query in upper case", Datagram({{"_SERVICES._DNS-SD._UDP.LOCAL", kDnsTypePtr}}, {}), true, false,
         nullptr},
        {"service query", Datagram({{"_quorv._tcp.local", kDnsTypePtr}}, {}), true, false, nullptr},
        {"query for any type", Datagram({{"_services._dns-sd._udp.local", 255}}, {}), false, false, nullptr},
        {"other service", Datagram({{"_other._tcp.local", kDnsTypePtr}}, {}), false, false, nullptr},
        {"a question cut short after a matching one",
         [] {
             Bytes bytes = Datagram({{"_quorv._tcp.local", kDnsTypePtr}, {"x", kDnsTypePtr}}, {});
             bytes.resize(bytes.size() - 2);
             return bytes;
         }(),
         false, false, nullptr},
        {"announcement", Announcement(4000, {"id=" + kPeer, "name=Laptop", "fp=ff", "v=1", "sw=0", "sh=70000"}), false,
         true,
         [](const MdnsReading& r) {
             EXPECT_EQ(r.screenWidth, 1);
             EXPECT_EQ(r.screenHeight, 65535);
             EXPECT_EQ(r.name, "Laptop");
         }},
        {"own id", Announcement(4000, {"id=" + own, "v=1"}), false, false, nullptr},
        {"no id", Announcement(4000, {"v=1"}), false, false, nullptr},
        {"upper-case id", Announcement(4000, {"id=" + Upper(kPeer), "v=1"}), false, false, nullptr},
        {"id of 31 digits", Announcement(4000, {"id=" + kPeer.substr(1), "v=1"}), false, false, nullptr},
        {"id of 33 digits", Announcement(4000, {"id=" + kPeer + "0", "v=1"}), false, false, nullptr},
        {"id with a line feed", Announcement(4000, {"id=" + kPeer.substr(1) + "\n", "v=1"}), false, false, nullptr},
        {"id with an escape", Announcement(4000, {"id=\x1B" + kPeer.substr(1), "v=1"}), false, false, nullptr},
        {"id with a right-to-left override", Announcement(4000, {"id=" + kPeer.substr(3) + "\xE2\x80\xAE", "v=1"}),
         false, false, nullptr},
        {"id of ill-formed UTF-8", Announcement(4000, {"id=" + kPeer.substr(1) + "\xFF", "v=1"}), false, false,
         nullptr},
        {"no SRV", Datagram({}, {{"peer._quorv._tcp.local", kDnsTypeTxt, Txt({"id=" + kPeer, "v=1"})}}), false, false,
         nullptr},
        {"port 0", Announcement(0, {"id=" + kPeer, "v=1"}), false, false, nullptr},
        {"version 2", Announcement(4000, {"id=" + kPeer, "v=2"}), false, false, nullptr},
        {"no version", Announcement(4000, {"id=" + kPeer}), false, false, nullptr},
        {"sw not a number, later keys win, strings without = skipped",
         Announcement(4000, {"id=other", "sw=12a", "novalue", "id=" + kPeer, "v=1", "name=", "ID=x"}), false, true,
         [](const MdnsReading& r) {
             EXPECT_EQ(r.screenWidth, 1920);
             EXPECT_EQ(r.deviceId, kPeer);
             EXPECT_TRUE(r.name.empty());
         }},
        {"displays accumulate, bad ones dropped",
         Announcement(4000, {"id=" + kPeer, "v=1", "d=A,0,0,10,10,1", "d=B,1,2,3", "d=C,10,0,70000,5,yes"}), false,
         true,
         [](const MdnsReading& r) {
             EXPECT_EQ(r.displays,
                       (std::vector<DisplayInfo>{{"A", 0, 0, 10, 10, true}, {"C", 10, 0, 65535, 5, false}}));
         }},
        {"keys that only begin or end like known ones are ignored",
         Announcement(4000, {"id=" + kPeer, "v=1", "ids=x", "wpx=y", "dd=A,0,0,1,1,1", "fingerprint=ff", "=v", "d"}),
         false, true,
         [](const MdnsReading& r) {
             EXPECT_EQ(r.deviceId, kPeer);
             EXPECT_TRUE(r.wallpaperUrl.empty());
             EXPECT_TRUE(r.fingerprint.empty());
             EXPECT_TRUE(r.displays.empty());
         }},
        {"a TXT string past its RDATA ends that record only",
         Announcement(4000, {"id=" + kPeer, "v=1", std::string("\x30") + "sw=5"}), false, true,
         [](const MdnsReading& r) { EXPECT_EQ(r.screenWidth, 1920); }},
        {"self-pointing name", pointerLoop, false, false, [](const MdnsReading& r) { EXPECT_FALSE(r.recordsRead); }},
        {"RDLENGTH past the end after a matching question", pastEnd, true, false,
         [](const MdnsReading& r) {
             EXPECT_FALSE(r.recordsRead);
             EXPECT_EQ(r.port, 4000);  // read, yet not to be taken
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MdnsReading reading = ReadMdnsMessage(c.datagram.data(), c.datagram.size());
        EXPECT_EQ(reading.queryForUs, c.queryForUs);
        EXPECT_EQ(IsAcceptableAnnouncement(reading, own), c.accepted);
        if (c.check)
            c.check(reading);
    }
}

TEST(MdnsReading, ReadingIntoAnEarlierReadingReplacesAllOfIt) {
    MdnsAnnouncementFields fields;
    fields.deviceId = "peer";
    fields.deviceName = "Laptop";
    fields.fingerprint = "ff";
    fields.sessionPort = 4000;
    fields.screenWidth = 2560;
    fields.wallpaperUrl = "http://peer.local:1/wallpaper.png";
    fields.displays = {{"A", 0, 0, 10, 10, true}, {"B", 10, 0, 10, 10, false}};
    const Bytes full = BuildMdnsAnnouncement(fields, 0x0100007F);
    const Bytes others[] = {
        Announcement(4100, {"id=other", "v=1"}),
        Datagram({{"_quorv._tcp.local", kDnsTypePtr}}, {}),
        Bytes(5, 0),
    };
    for (const Bytes& other : others) {
        MdnsReading reused;
        ReadMdnsMessage(full.data(), full.size(), reused);
        ASSERT_EQ(reused.displays.size(), 2u);
        ReadMdnsMessage(other.data(), other.size(), reused);
        const MdnsReading fresh = ReadMdnsMessage(other.data(), other.size());
        EXPECT_EQ(
            std::tie(reused.queryForUs, reused.recordsRead, reused.deviceId, reused.name, reused.fingerprint,
                     reused.version, reused.port, reused.screenWidth, reused.screenHeight, reused.wallpaperUrl,
                     reused.displays),
            std::tie(fresh.queryForUs, fresh.recordsRead, fresh.deviceId, fresh.name, fresh.fingerprint, fresh.version,
                     fresh.port, fresh.screenWidth, fresh.screenHeight, fresh.wallpaperUrl, fresh.displays));
    }
}

TEST(DnsName, PointersAndTheirLimits) {
    // "b.c" at 0, then "a" followed by a pointer to it, then a pointer to the pointer.
    const Bytes message = {1, 'b', 1, 'c', 0, 1, 'a', 0xC0, 0, 0xC0, 5, 0xC0};
    const struct {
        std::size_t offset;
        bool ok;
        const char* name;
        std::size_t end;
    } cases[] = {{0, true, "b.c", 5}, {5, true, "a.b.c", 9}, {9, true, "a.b.c", 11},
                 {11, false, "", 0},  {12, false, "", 0},    {4, true, "", 5}};
    for (const auto& c : cases) {
        std::size_t offset = c.offset;
        std::string name = "left.from.before";  // replaced, not appended to
        EXPECT_EQ(ReadDnsName(message.data(), message.size(), offset, name), c.ok) << c.offset;
        if (c.ok) {
            EXPECT_EQ(name, c.name);
            EXPECT_EQ(offset, c.end);
        }
    }
    // Label lengths 64..191 are not labels; a label running past the end fails.
    for (const Bytes& bad : {Bytes{0x40, 0}, Bytes{0x80, 0}, Bytes{5, 'a', 'b'}, Bytes{1, 'a'}}) {
        std::size_t offset = 0;
        std::string name;
        EXPECT_FALSE(ReadDnsName(bad.data(), bad.size(), offset, name));
    }
}

TEST(DnsName, SelfPointingPointerFailsAfterNineReads) {
    // A chain of eight pointers, each to the one before, ending in a name: read at depth 8, fine.
    Bytes chain = {1, 'z', 0};
    for (int i = 0; i < 8; ++i) {
        const auto target = static_cast<std::uint8_t>(i == 0 ? 0 : 3 + (i - 1) * 2);
        chain.insert(chain.end(), {0xC0, target});
    }
    std::size_t offset = chain.size() - 2;
    std::string name;
    EXPECT_TRUE(ReadDnsName(chain.data(), chain.size(), offset, name));
    EXPECT_EQ(name, "z");
    // One more link is one read too deep.
    chain.insert(chain.end(), {0xC0, static_cast<std::uint8_t>(chain.size() - 2)});
    offset = chain.size() - 2;
    EXPECT_FALSE(ReadDnsName(chain.data(), chain.size(), offset, name));

    const Bytes loop = {0xC0, 0};
    offset = 0;
    EXPECT_FALSE(ReadDnsName(loop.data(), loop.size(), offset, name));
}

}  // namespace
}  // namespace quorv
