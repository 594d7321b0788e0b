#pragma once
// The multicast DNS messages with which devices find each other: the query for the service type,
// the announcement of this device (PTR, PTR, SRV, TXT and A records), a name reader that follows
// compression pointers, and the reading of a received datagram into what it asks and announces.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "devices/display_info.h"

namespace quorv {

inline constexpr std::string_view kMdnsGroup = "224.0.0.251";
inline constexpr std::uint16_t kMdnsPort = 5353;
inline constexpr std::string_view kServiceTypeName = "_quorv._tcp.local";
inline constexpr std::string_view kServiceEnumerationName = "_services._dns-sd._udp.local";
inline constexpr std::size_t kMdnsReceiveBufferSize = 4096;
inline constexpr std::uint32_t kMdnsRecordTtl = 120;
inline constexpr std::uint16_t kDnsTypeA = 1;
inline constexpr std::uint16_t kDnsTypePtr = 12;
inline constexpr std::uint16_t kDnsTypeTxt = 16;
inline constexpr std::uint16_t kDnsTypeSrv = 33;

void AppendU16BigEndian(std::vector<std::uint8_t>& bytes, std::uint16_t value);
// Labels split at "."; each a length byte and at most 63 bytes (longer labels are cut), then a zero
// byte. Never compressed.
void AppendDnsName(std::vector<std::uint8_t>& bytes, std::string_view name);
// Name, type, class, TTL 120, the 16-bit RDATA length, then RDATA.
void AppendDnsRecord(std::vector<std::uint8_t>& bytes, std::string_view name, std::uint16_t type,
                     std::uint16_t recordClass, const std::vector<std::uint8_t>& rdata);

// The question for PTR records of the service type (35 bytes).
std::vector<std::uint8_t> BuildMdnsQuery();

struct MdnsAnnouncementFields {
    std::string deviceId;
    std::string deviceName;
    std::string fingerprint;
    std::uint16_t sessionPort = 0;
    std::int32_t screenWidth = 1920;
    std::int32_t screenHeight = 1080;
    std::string wallpaperUrl;
    std::vector<DisplayInfo> displays;
};

// The announcement for one interface; `address` is the IPv4 address in network byte order (as its
// four bytes in memory); 0 leaves the A record out.
std::vector<std::uint8_t> BuildMdnsAnnouncement(const MdnsAnnouncementFields& fields, std::uint32_t address);

// Reads the name at `offset` into `out` (labels joined with ".", no trailing dot; `out`'s storage is
// reused), following compression pointers at most 8 levels deep. On success `offset` moves past the
// name as written at that place; on failure `out` holds no meaningful name.
bool ReadDnsName(const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& out);

// What a received datagram holds for discovery.
struct MdnsReading {
    // A question for the service type or the enumeration name with QTYPE 12 (PTR).
    bool queryForUs = false;
    // The records could all be read; the fields below are meaningful only then.
    bool recordsRead = false;
    std::string deviceId;
    std::string name;
    std::string fingerprint;
    std::int32_t version = 0;
    std::uint16_t port = 0;
    std::int32_t screenWidth = 1920;
    std::int32_t screenHeight = 1080;
    std::string wallpaperUrl;
    std::vector<DisplayInfo> displays;
};

// Reads the questions and records of one datagram. A question that cannot be read stops all
// reading (nothing counts, not even earlier questions); a record that cannot be read leaves
// `recordsRead` false. Displays beyond 32 are not taken.
MdnsReading ReadMdnsMessage(const std::uint8_t* message, std::size_t size);
// The same into `out`, whose earlier content is replaced; its strings and list keep their storage,
// so reading datagram after datagram into one reading allocates nothing once it has grown.
void ReadMdnsMessage(const std::uint8_t* message, std::size_t size, MdnsReading& out);

// The announcement is one to take: an id of 32 lower-case hexadecimal digits other than `ownId`, a
// session port and version 1.
bool IsAcceptableAnnouncement(const MdnsReading& reading, std::string_view ownId);

}  // namespace quorv
