#pragma once
// The answer to a "clipboard_read" that carries the range's bytes: a binary record inside a protected
// record of the clipboard channel, not a JSON message. Its plaintext is the tag byte 0x02 (a JSON
// message starts with '{'), the request id as 8 bytes big-endian and then the bytes, 1 to
// kMaxReadChunk of them. A refused read is still answered with "clipboard_data" and success false.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "devices/clipboard_offer.h"

namespace quorv {

inline constexpr std::uint8_t kRangeRecordTag = 0x02;
inline constexpr std::size_t kRangeRecordHeader = 9;
inline constexpr std::size_t kMaxRangeRecord = kRangeRecordHeader + kMaxReadChunk;

// A plaintext that is meant as a range record (it begins with the tag), well formed or not.
inline bool IsRangeRecord(std::string_view plaintext) {
    return !plaintext.empty() && static_cast<std::uint8_t>(plaintext.front()) == kRangeRecordTag;
}

// Makes `record` the header of the request's range with room for `size` bytes after it (its memory
// reused); the caller writes the bytes from RangeRecordBytes on.
void StartRangeRecord(std::vector<std::uint8_t>& record, std::uint64_t requestId, std::size_t size);
inline std::uint8_t* RangeRecordBytes(std::vector<std::uint8_t>& record) {
    return record.data() + kRangeRecordHeader;
}
// A whole range record of the bytes.
std::vector<std::uint8_t> MakeRangeRecord(std::uint64_t requestId, const std::uint8_t* bytes, std::size_t size);

struct RangeRecord {
    std::uint64_t requestId = 0;
    std::string_view bytes;  // inside the plaintext read
};

// Reads a range record's plaintext. Empty when it is one; otherwise the reason to refuse it: no bytes
// after the header or a header cut short ("range record truncated"), more than kMaxReadChunk bytes
// ("range record oversized"), another tag ("not a range record").
std::string_view ReadRangeRecord(std::string_view plaintext, RangeRecord& out);

}  // namespace quorv
