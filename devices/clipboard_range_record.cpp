#include "devices/clipboard_range_record.h"

#include <cstring>

namespace quorv {

void StartRangeRecord(std::vector<std::uint8_t>& record, std::uint64_t requestId, std::size_t size) {
    record.resize(kRangeRecordHeader + size);
    record[0] = kRangeRecordTag;
    for (std::size_t i = 0; i < 8; ++i)
        record[1 + i] = static_cast<std::uint8_t>(requestId >> (56 - 8 * i));
}

std::vector<std::uint8_t> MakeRangeRecord(std::uint64_t requestId, const std::uint8_t* bytes, std::size_t size) {
    std::vector<std::uint8_t> record;
    StartRangeRecord(record, requestId, size);
    if (size != 0)
        std::memcpy(RangeRecordBytes(record), bytes, size);
    return record;
}

std::string_view ReadRangeRecord(std::string_view plaintext, RangeRecord& out) {
    if (!IsRangeRecord(plaintext))
        return "not a range record";
    if (plaintext.size() <= kRangeRecordHeader)
        return "range record truncated";
    if (plaintext.size() > kMaxRangeRecord)
        return "range record oversized";
    std::uint64_t requestId = 0;
    for (std::size_t i = 1; i < kRangeRecordHeader; ++i)
        requestId = (requestId << 8) | static_cast<std::uint8_t>(plaintext[i]);
    out.requestId = requestId;
    out.bytes = plaintext.substr(kRangeRecordHeader);
    return {};
}

}  // namespace quorv
