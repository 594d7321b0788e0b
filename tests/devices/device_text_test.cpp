#include "devices/device_text.h"

#include <cmath>
#include <limits>

#include <gtest/gtest.h>

namespace quorv {
namespace {

TEST(HexText, EncodesLowerCaseAndDecodesEitherCase) {
    const std::uint8_t bytes[] = {0x00, 0xab, 0xff, 0x10};
    EXPECT_EQ(HexEncode(bytes, 4), "00abff10");
    EXPECT_EQ(HexDecode("00ABff10"), std::vector<std::uint8_t>(bytes, bytes + 4));
    EXPECT_TRUE(HexDecode("abc").empty());
    EXPECT_TRUE(HexDecode("0g").empty());
    EXPECT_TRUE(HexDecode("").empty());
}

TEST(ParseIntText, WholeTextAsSigned32Bit) {
    const struct {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {{"0", true, 0},           {"-5", true, -5},          {"2147483647", true, 2147483647},
                 {"2147483648", false, 0}, {"-2147483649", false, 0}, {"", false, 0},
                 {"12a", false, 0},        {" 1", false, 0},          {"+1", false, 0}};
    for (const auto& c : cases) {
        std::int32_t value = 99;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        if (c.ok)
            EXPECT_EQ(value, c.value) << c.text;
    }
}

TEST(EdgeOfOffsetTable, LargerMagnitudeDecidesTiesGoHorizontal) {
    const struct {
        double x, y;
        int edge;
    } cases[] = {{1, 0, kEdgeRight},   {-1, 0, kEdgeLeft}, {0, -1, kEdgeTop},   {-0.3, 0.9, kEdgeBottom},
                 {0.0005, -0.0005, 0}, {1, 1, kEdgeRight}, {-1, -1, kEdgeLeft}, {0, 0.001, kEdgeBottom}};
    for (const auto& c : cases)
        EXPECT_EQ(EdgeOfOffset(c.x, c.y), c.edge) << c.x << "," << c.y;
}

TEST(MemoryClipboardFormats, OnlyTheSingleBlockStandardFormats) {
    for (unsigned format = 0; format < 20; ++format) {
        const bool expected = format == 1 || (format >= 4 && format <= 8) || (format >= 10 && format <= 13) ||
                              format == 16 || format == 17;
        EXPECT_EQ(IsMemoryClipboardFormat(format), expected) << format;
    }
}

TEST(DeviceIdOrder, ByteWiseWithShorterPrefixFirst) {
    EXPECT_TRUE(DeviceIdLess("0a", "0b"));
    EXPECT_FALSE(DeviceIdLess("0b", "0a"));
    EXPECT_TRUE(DeviceIdLess("ab", "abc"));
    EXPECT_FALSE(DeviceIdLess("abc", "abc"));
    EXPECT_TRUE(DeviceIdLess("A", "a"));
}

TEST(CanonicalJson, CompactWithMembersSortedByName) {
    const nlohmann::json value = nlohmann::json::parse(R"({"b": 1, "a": {"z": [1, 2], "c": "é"}})");
    EXPECT_EQ(CanonicalDump(value), "{\"a\":{\"c\":\"é\",\"z\":[1,2]},\"b\":1}");
}

}  // namespace
}  // namespace quorv
