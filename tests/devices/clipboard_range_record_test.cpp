// The binary record that carries a clipboard range: what is written reads back the same, and every
// plaintext that is not a whole record of 1 to 196,608 bytes is refused with its reason.

#include <gtest/gtest.h>

#include "devices/clipboard_range_record.h"

namespace quorv {
namespace {

std::string_view View(const std::vector<std::uint8_t>& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::uint8_t> Pattern(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + (i >> 8));
    return bytes;
}

TEST(ClipboardRangeRecordTest, RoundTrip) {
    struct Row {
        std::uint64_t requestId;
        std::size_t size;
    };
    const Row rows[] = {
        {0, 1}, {1, 2}, {0x0102030405060708ull, 1000}, {~0ull, kMaxReadChunk}, {42, kMaxReadChunk - 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.requestId << " with " << row.size << " bytes");
        const auto bytes = Pattern(row.size);
        const auto record = MakeRangeRecord(row.requestId, bytes.data(), bytes.size());
        ASSERT_EQ(record.size(), kRangeRecordHeader + row.size);
        EXPECT_EQ(record[0], kRangeRecordTag);
        EXPECT_TRUE(IsRangeRecord(View(record)));
        RangeRecord read;
        ASSERT_EQ(ReadRangeRecord(View(record), read), "");
        EXPECT_EQ(read.requestId, row.requestId);
        EXPECT_EQ(read.bytes, View(bytes));
    }
}

TEST(ClipboardRangeRecordTest, WrittenInPlaceBehindItsHeader) {
    // A kept buffer is reused: its old contents neither stay in front nor change the record.
    std::vector<std::uint8_t> record(500, 0xEE);
    StartRangeRecord(record, 0x1122334455667788ull, 3);
    ASSERT_EQ(record.size(), kRangeRecordHeader + 3);
    std::copy_n("abc", 3, RangeRecordBytes(record));
    EXPECT_EQ(record, (std::vector<std::uint8_t>{0x02, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88, 'a', 'b', 'c'}));
}

TEST(ClipboardRangeRecordTest, RefusedWithTheirReason) {
    const auto whole = MakeRangeRecord(5, Pattern(10).data(), 10);
    struct Row {
        const char* name;
        std::vector<std::uint8_t> plaintext;
        std::string_view reason;
    };
    const Row rows[] = {
        {"empty", {}, "not a range record"},
        {"a JSON message", {'{', '}'}, "not a range record"},
        {"another tag", {0x03, 0, 0, 0, 0, 0, 0, 0, 1, 'x'}, "not a range record"},
        {"the tag alone", {kRangeRecordTag}, "range record truncated"},
        {"half a header", std::vector<std::uint8_t>(whole.begin(), whole.begin() + 5), "range record truncated"},
        {"a header without bytes", std::vector<std::uint8_t>(whole.begin(), whole.begin() + kRangeRecordHeader),
         "range record truncated"},
        {"one byte over the largest range", MakeRangeRecord(5, Pattern(kMaxReadChunk + 1).data(), kMaxReadChunk + 1),
         "range record oversized"},
    };
    for (const Row& row : rows) {
        RangeRecord read;
        read.requestId = 77;
        EXPECT_EQ(ReadRangeRecord(View(row.plaintext), read), row.reason) << row.name;
        EXPECT_EQ(read.requestId, 77u) << row.name << ": nothing is read from a refused record";
    }
}

}  // namespace
}  // namespace quorv
