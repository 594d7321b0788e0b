#include "devices/device_text.h"

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

// Brackets count outside strings only; a quote after an odd run of backslashes does not end a string.
TEST(ReceivedMessageNesting, CountsBracketsOutsideStrings) {
    struct Case {
        const char* text;
        std::size_t limit;
        bool exceeds;
    };
    const Case cases[] = {
        {R"([[["a"]]])", 3, false},      {R"([[["a"]]])", 2, true},      {R"({"a":[{"b":1}]})", 3, false},
        {R"({"a":[{"b":1}]})", 2, true}, {R"(["[[[[", 1])", 1, false},   {R"(["\"[[[[", 1])", 1, false},
        {R"(["\\", [[1]]])", 2, true},   {R"(["\\\"[[", 1])", 1, false}, {R"(["\\\\", [1]])", 1, true},
        {R"(["abc[[[[)", 1, false},      {R"([] [] [[]])", 1, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(JsonNestingExceeds(c.text, c.limit), c.exceeds) << c.text << " limit " << c.limit;
}

// Every message parses as the full parser parses it, long ones through the shortcut for a "data"
// string, or throws where it throws.
TEST(ReceivedMessageParse, LongMessagesParseAsTheFullParserDoes) {
    const std::string base64(70000, 'Q');
    const std::string printable = [] {
        std::string text;
        for (int i = 0; i < 70000; ++i)
            text.push_back(static_cast<char>(0x20 + i % 95 == '"' || 0x20 + i % 95 == '\\' ? 'x' : 0x20 + i % 95));
        return text;
    }();
    const std::string texts[] = {
        R"({"data":")" + base64 + R"(","request_id":3,"success":true,"type":"clipboard_data"})",
        R"({ "type" : "clipboard_data", "data" :  ")" + printable + R"(" , "success":true})",
        R"({"type":"data","note":"data","data":")" + base64 + R"("})",
        R"({"inner":{"data":")" + base64 + R"("},"data":"x"})",
        R"({"data":")" + base64 + R"(\u0041"})",
        R"({"data":")" + base64 + R"(é"})",
        R"({"data":")" + base64 + R"(","data":"later"})",
        R"({"data":")" + base64 + R"(","data":""})",
        R"({"data":7,"pad":")" + base64 + R"("})",
        R"({"k\"data":")" + base64 + R"("})",
        R"({"data":")" + base64 + R"(","d\u0061ta":""})",
        R"({"d\u0061ta":"","data":")" + base64 + R"("})",
        R"({"d\u0061ta":")" + base64 + R"("})",
        R"({"data":")" + base64 + R"(","\u0064ata":"","type":"clipboard_data"})",
        R"([{"data":")" + base64 + R"("}])",
        R"({"data":")" + base64 + R"(","type":})",
        R"({"data":")" + base64 + R"(")",
        R"({"data":")" + base64,
    };
    for (const std::string& text : texts) {
        std::optional<nlohmann::json> whole;
        try {
            whole = nlohmann::json::parse(text);
        } catch (const nlohmann::json::exception&) {
        }
        const std::string shown = text.substr(0, 40) + "... " + text.substr(text.size() - 30);
        if (whole) {
            EXPECT_EQ(ParseMessage(text), *whole) << shown;
            // Left out, the string is viewed where it lies and the member stays empty.
            std::string_view longData = "stale";
            nlohmann::json message = ParseMessage(text, &longData);
            if (!longData.empty()) {
                EXPECT_EQ(message["data"], "") << shown;
                EXPECT_GE(longData.data(), text.data()) << shown;
                EXPECT_LE(longData.data() + longData.size(), text.data() + text.size()) << shown;
                message["data"] = std::string(longData);
            }
            EXPECT_EQ(message, *whole) << shown;
        } else {
            EXPECT_THROW(ParseMessage(text), nlohmann::json::exception) << shown;
        }
    }
    std::string_view longData;
    ParseMessage(texts[0], &longData);
    EXPECT_EQ(longData, base64) << "a clipboard range's answer takes the shortcut";
}

}  // namespace
}  // namespace quorv
