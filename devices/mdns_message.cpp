#include "devices/mdns_message.h"

#include <algorithm>

#include "devices/device_text.h"

namespace quorv {

namespace {

constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMaxLabel = 63;
constexpr std::size_t kMaxTxtString = 255;
constexpr int kMaxNameDepth = 8;
constexpr std::uint16_t kClassIn = 0x0001;
constexpr std::uint16_t kClassInCacheFlush = 0x8001;
constexpr std::int32_t kMaxScreenSize = 65535;

std::uint16_t ReadU16(const std::uint8_t* bytes) {
    return static_cast<std::uint16_t>((bytes[0] << 8) | bytes[1]);
}

void AppendTxtString(std::vector<std::uint8_t>& bytes, std::string_view text) {
    const std::size_t length = std::min(text.size(), kMaxTxtString);
    bytes.push_back(static_cast<std::uint8_t>(length));
    bytes.insert(bytes.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length));
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

void ReadScreenSize(std::string_view value, std::int32_t& out) {
    std::int32_t parsed = 0;
    if (ParseInt(value, parsed))
        out = std::clamp(parsed, 1, kMaxScreenSize);
}

// A key of at most seven bytes as one number (its length, then its bytes), for a switch; 0 for a
// longer key, which none of the known keys is.
constexpr std::uint64_t TxtKeyCode(std::string_view key) {
    if (key.size() > 7)
        return 0;
    std::uint64_t code = key.size();
    for (const char c : key)
        code = code << 8 | static_cast<unsigned char>(c);
    return code;
}

void ReadTxtEntry(std::string_view entry, MdnsReading& reading) {
    // No known key is longer than seven bytes: an entry without "=" in its first eight holds none.
    std::size_t equals = 0;
    while (equals < entry.size() && equals < 8 && entry[equals] != '=')
        ++equals;
    if (equals == entry.size() || equals == 8)
        return;
    const std::string_view value = entry.substr(equals + 1);
    switch (TxtKeyCode(entry.substr(0, equals))) {
        case TxtKeyCode("id"):
            reading.deviceId = value;
            break;
        case TxtKeyCode("name"):
            reading.name = value;
            break;
        case TxtKeyCode("fp"):
            reading.fingerprint = value;
            break;
        case TxtKeyCode("v"): {
            std::int32_t version = 0;
            if (ParseInt(value, version))
                reading.version = version;
            break;
        }
        case TxtKeyCode("sw"):
            ReadScreenSize(value, reading.screenWidth);
            break;
        case TxtKeyCode("sh"):
            ReadScreenSize(value, reading.screenHeight);
            break;
        case TxtKeyCode("wp"):
            reading.wallpaperUrl = value;
            break;
        case TxtKeyCode("d"): {
            DisplayInfo display;
            if (reading.displays.size() < kMaxReceivedDisplays && ParseDisplayTxt(value, display))
                reading.displays.push_back(std::move(display));
            break;
        }
        default:
            break;
    }
}

void ReadTxtRecord(const std::uint8_t* rdata, std::size_t length, MdnsReading& reading) {
    // Room for the display entries at once, not grown one by one.
    std::size_t displayEntries = 0;
    for (std::size_t at = 0; at < length; at += 1 + rdata[at]) {
        if (rdata[at] >= 2 && at + 2 < length && rdata[at + 1] == 'd' && rdata[at + 2] == '=')
            ++displayEntries;
    }
    reading.displays.reserve(std::min(reading.displays.size() + displayEntries, kMaxReceivedDisplays));
    std::size_t at = 0;
    while (at < length) {
        const std::size_t stringLength = rdata[at++];
        if (stringLength > length - at)
            return;
        ReadTxtEntry(std::string_view(reinterpret_cast<const char*>(rdata + at), stringLength), reading);
        at += stringLength;
    }
}

}  // namespace

void AppendU16BigEndian(std::vector<std::uint8_t>& bytes, std::uint16_t value) {
    bytes.push_back(static_cast<std::uint8_t>(value >> 8));
    bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
}

void AppendDnsName(std::vector<std::uint8_t>& bytes, std::string_view name) {
    while (!name.empty()) {
        const std::size_t dot = name.find('.');
        const std::string_view label = name.substr(0, dot);
        const std::size_t length = std::min(label.size(), kMaxLabel);
        bytes.push_back(static_cast<std::uint8_t>(length));
        bytes.insert(bytes.end(), label.begin(), label.begin() + static_cast<std::ptrdiff_t>(length));
        if (dot == std::string_view::npos)
            break;
        name.remove_prefix(dot + 1);
    }
    bytes.push_back(0);
}

void AppendDnsRecord(std::vector<std::uint8_t>& bytes, std::string_view name, std::uint16_t type,
                     std::uint16_t recordClass, const std::vector<std::uint8_t>& rdata) {
    AppendDnsName(bytes, name);
    AppendU16BigEndian(bytes, type);
    AppendU16BigEndian(bytes, recordClass);
    AppendU16BigEndian(bytes, static_cast<std::uint16_t>(kMdnsRecordTtl >> 16));
    AppendU16BigEndian(bytes, static_cast<std::uint16_t>(kMdnsRecordTtl & 0xFFFF));
    AppendU16BigEndian(bytes, static_cast<std::uint16_t>(rdata.size()));
    bytes.insert(bytes.end(), rdata.begin(), rdata.end());
}

std::vector<std::uint8_t> BuildMdnsQuery() {
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t field : {0, 0, 1, 0, 0, 0})
        AppendU16BigEndian(bytes, field);
    AppendDnsName(bytes, kServiceTypeName);
    AppendU16BigEndian(bytes, kDnsTypePtr);
    AppendU16BigEndian(bytes, kClassIn);
    return bytes;
}

std::vector<std::uint8_t> BuildMdnsAnnouncement(const MdnsAnnouncementFields& fields, std::uint32_t address) {
    const std::string instance = fields.deviceId + "." + std::string(kServiceTypeName);
    const std::string host = fields.deviceId + ".local";
    std::vector<std::uint8_t> bytes;
    for (const std::uint16_t field : {0, 0x8400, 0, address != 0 ? 5 : 4, 0, 0})
        AppendU16BigEndian(bytes, static_cast<std::uint16_t>(field));

    std::vector<std::uint8_t> rdata;
    AppendDnsName(rdata, instance);
    AppendDnsRecord(bytes, kServiceTypeName, kDnsTypePtr, kClassIn, rdata);

    rdata.clear();
    AppendDnsName(rdata, kServiceTypeName);
    AppendDnsRecord(bytes, kServiceEnumerationName, kDnsTypePtr, kClassIn, rdata);

    rdata.clear();
    AppendU16BigEndian(rdata, 0);
    AppendU16BigEndian(rdata, 0);
    AppendU16BigEndian(rdata, fields.sessionPort);
    AppendDnsName(rdata, host);
    AppendDnsRecord(bytes, instance, kDnsTypeSrv, kClassInCacheFlush, rdata);

    rdata.clear();
    AppendTxtString(rdata, "id=" + fields.deviceId);
    AppendTxtString(rdata, "name=" + fields.deviceName);
    AppendTxtString(rdata, "fp=" + fields.fingerprint);
    AppendTxtString(rdata, "v=1");
    AppendTxtString(rdata, "sw=" + std::to_string(fields.screenWidth));
    AppendTxtString(rdata, "sh=" + std::to_string(fields.screenHeight));
    AppendTxtString(rdata, "wp=" + fields.wallpaperUrl);
    for (const DisplayInfo& display : fields.displays)
        AppendTxtString(rdata, "d=" + DisplayTxt(display));
    AppendDnsRecord(bytes, instance, kDnsTypeTxt, kClassInCacheFlush, rdata);

    if (address != 0) {
        const auto* octets = reinterpret_cast<const std::uint8_t*>(&address);
        AppendDnsRecord(bytes, host, kDnsTypeA, kClassInCacheFlush, std::vector<std::uint8_t>(octets, octets + 4));
    }
    return bytes;
}

namespace {

// Appends the labels of the name at `offset` to `out`, joined with "."; `out` already ends with
// this name's first part when a pointer brought the reading here. Without `out` the name is only
// checked and passed over.
bool AppendDnsLabels(const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string* out, int depth) {
    if (depth > kMaxNameDepth || offset >= size)
        return false;
    std::size_t at = offset;
    bool anyLabel = false;
    while (at < size) {
        const std::uint8_t length = message[at];
        if (length == 0) {
            offset = at + 1;
            return true;
        }
        if ((length & 0xC0) == 0xC0) {
            if (at + 1 >= size)
                return false;
            std::size_t target = static_cast<std::size_t>(ReadU16(message + at) & 0x3FFF);
            const std::size_t joint = out != nullptr ? out->size() : 0;
            if (anyLabel && out != nullptr)
                *out += '.';
            if (!AppendDnsLabels(message, size, target, out, depth + 1))
                return false;
            // The dot joins two parts only: a pointer to an empty name adds nothing.
            if (anyLabel && out != nullptr && out->size() == joint + 1)
                out->resize(joint);
            offset = at + 2;
            return true;
        }
        if ((length & 0xC0) != 0)
            return false;
        if (length > size - at - 1)
            return false;
        if (out != nullptr) {
            if (anyLabel)
                *out += '.';
            out->append(reinterpret_cast<const char*>(message + at + 1), length);
        }
        anyLabel = true;
        at += 1 + length;
    }
    return false;
}

// Passes over the name at `offset` as ReadDnsName reads it, failing where that fails.
bool SkipDnsName(const std::uint8_t* message, std::size_t size, std::size_t& offset) {
    return AppendDnsLabels(message, size, offset, nullptr, 0);
}

// Back to an empty reading, keeping the storage of its strings and display list.
void ClearReading(MdnsReading& reading) {
    reading.queryForUs = false;
    reading.recordsRead = false;
    reading.deviceId.clear();
    reading.name.clear();
    reading.fingerprint.clear();
    reading.version = 0;
    reading.port = 0;
    reading.screenWidth = MdnsReading{}.screenWidth;
    reading.screenHeight = MdnsReading{}.screenHeight;
    reading.wallpaperUrl.clear();
    reading.displays.clear();
}

}  // namespace

bool ReadDnsName(const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& out) {
    out.clear();
    return AppendDnsLabels(message, size, offset, &out, 0);
}

MdnsReading ReadMdnsMessage(const std::uint8_t* message, std::size_t size) {
    MdnsReading reading;
    ReadMdnsMessage(message, size, reading);
    return reading;
}

void ReadMdnsMessage(const std::uint8_t* message, std::size_t size, MdnsReading& reading) {
    ClearReading(reading);
    if (size < kHeaderSize)
        return;
    const std::uint16_t questions = ReadU16(message + 4);
    const auto records =
        static_cast<std::uint16_t>(ReadU16(message + 6) + ReadU16(message + 8) + ReadU16(message + 10));
    std::size_t offset = kHeaderSize;
    std::string name;
    bool queryForUs = false;
    for (std::uint16_t i = 0; i < questions; ++i) {
        if (!ReadDnsName(message, size, offset, name) || size - offset < 4)
            return;
        const std::uint16_t type = ReadU16(message + offset);
        offset += 4;
        if (type == kDnsTypePtr &&
            (EqualsIgnoringCase(name, kServiceTypeName) || EqualsIgnoringCase(name, kServiceEnumerationName)))
            queryForUs = true;
    }
    reading.queryForUs = queryForUs;

    // The records' names are not needed, only passed over.
    for (std::uint16_t i = 0; i < records; ++i) {
        if (!SkipDnsName(message, size, offset) || size - offset < 10)
            return;
        const std::uint16_t type = ReadU16(message + offset);
        const std::size_t length = ReadU16(message + offset + 8);
        offset += 10;
        if (length > size - offset)
            return;
        const std::uint8_t* rdata = message + offset;
        if (type == kDnsTypeSrv && length >= 6)
            reading.port = ReadU16(rdata + 4);
        else if (type == kDnsTypeTxt)
            ReadTxtRecord(rdata, length, reading);
        offset += length;
    }
    reading.recordsRead = true;
}

bool IsAcceptableAnnouncement(const MdnsReading& reading, std::string_view ownId) {
    return reading.recordsRead && IsCanonicalDeviceId(reading.deviceId) && reading.deviceId != ownId &&
           reading.port != 0 && reading.version == 1;
}

}  // namespace quorv
