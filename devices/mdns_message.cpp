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

void ReadTxtEntry(std::string_view entry, MdnsReading& reading) {
    const std::size_t equals = entry.find('=');
    if (equals == std::string_view::npos)
        return;
    const std::string_view key = entry.substr(0, equals);
    const std::string_view value = entry.substr(equals + 1);
    if (key == "id") {
        reading.deviceId = value;
    } else if (key == "name") {
        reading.name = value;
    } else if (key == "fp") {
        reading.fingerprint = value;
    } else if (key == "v") {
        std::int32_t version = 0;
        if (ParseInt(value, version))
            reading.version = version;
    } else if (key == "sw") {
        ReadScreenSize(value, reading.screenWidth);
    } else if (key == "sh") {
        ReadScreenSize(value, reading.screenHeight);
    } else if (key == "wp") {
        reading.wallpaperUrl = value;
    } else if (key == "d") {
        DisplayInfo display;
        if (reading.displays.size() < kMaxReceivedDisplays && ParseDisplayTxt(value, display))
            reading.displays.push_back(std::move(display));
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
// this name's first part when a pointer brought the reading here.
bool AppendDnsLabels(const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& out, int depth) {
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
            const std::size_t joint = out.size();
            if (anyLabel)
                out += '.';
            if (!AppendDnsLabels(message, size, target, out, depth + 1))
                return false;
            // The dot joins two parts only: a pointer to an empty name adds nothing.
            if (anyLabel && out.size() == joint + 1)
                out.resize(joint);
            offset = at + 2;
            return true;
        }
        if ((length & 0xC0) != 0)
            return false;
        if (length > size - at - 1)
            return false;
        if (anyLabel)
            out += '.';
        out.append(reinterpret_cast<const char*>(message + at + 1), length);
        anyLabel = true;
        at += 1 + length;
    }
    return false;
}

}  // namespace

bool ReadDnsName(const std::uint8_t* message, std::size_t size, std::size_t& offset, std::string& out) {
    out.clear();
    return AppendDnsLabels(message, size, offset, out, 0);
}

MdnsReading ReadMdnsMessage(const std::uint8_t* message, std::size_t size) {
    MdnsReading reading;
    if (size < kHeaderSize)
        return reading;
    const std::uint16_t questions = ReadU16(message + 4);
    const auto records =
        static_cast<std::uint16_t>(ReadU16(message + 6) + ReadU16(message + 8) + ReadU16(message + 10));
    std::size_t offset = kHeaderSize;
    std::string name;
    bool queryForUs = false;
    for (std::uint16_t i = 0; i < questions; ++i) {
        if (!ReadDnsName(message, size, offset, name) || size - offset < 4)
            return reading;
        const std::uint16_t type = ReadU16(message + offset);
        offset += 4;
        if (type == kDnsTypePtr &&
            (EqualsIgnoringCase(name, kServiceTypeName) || EqualsIgnoringCase(name, kServiceEnumerationName)))
            queryForUs = true;
    }
    reading.queryForUs = queryForUs;

    for (std::uint16_t i = 0; i < records; ++i) {
        if (!ReadDnsName(message, size, offset, name) || size - offset < 10)
            return reading;
        const std::uint16_t type = ReadU16(message + offset);
        const std::size_t length = ReadU16(message + offset + 8);
        offset += 10;
        if (length > size - offset)
            return reading;
        const std::uint8_t* rdata = message + offset;
        if (type == kDnsTypeSrv && length >= 6)
            reading.port = ReadU16(rdata + 4);
        else if (type == kDnsTypeTxt)
            ReadTxtRecord(rdata, length, reading);
        offset += length;
    }
    reading.recordsRead = true;
    return reading;
}

bool IsAcceptableAnnouncement(const MdnsReading& reading, std::string_view ownId) {
    return reading.recordsRead && !reading.deviceId.empty() && reading.deviceId != ownId && reading.port != 0 &&
           reading.version == 1;
}

}  // namespace quorv
