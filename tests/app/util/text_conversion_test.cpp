#include "app/util/text_conversion.h"

#include <gtest/gtest.h>

#include <random>

namespace quorv {
namespace {

std::vector<std::uint8_t> BytesOf(std::string_view s) {
    return {s.begin(), s.end()};
}

std::string Encode(std::string_view s) {
    return EncodeBase64(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
}

TEST(Base64Test, EncodesGroupsWithPadding) {
    struct Case {
        std::string_view in, out;
    } cases[] = {{"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
                 {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"}};
    for (const auto& c : cases)
        EXPECT_EQ(Encode(c.in), c.out) << c.in;
}

TEST(Base64Test, RoundTripsEveryLength) {
    std::mt19937 rng(7);
    for (std::size_t n = 0; n < 70; ++n) {
        std::vector<std::uint8_t> data(n);
        for (auto& b : data)
            b = static_cast<std::uint8_t>(rng());
        EXPECT_EQ(Base64Decode(EncodeBase64(data.data(), data.size())), data) << n;
    }
}

TEST(Base64Test, DecodesDataUrlsAndSkipsForeignCharacters) {
    EXPECT_EQ(Base64Decode("data:image/png;base64,iVBORw=="), Base64Decode("iVBORw=="));
    EXPECT_EQ(Base64Decode("Zm9v\r\nYmFy"), BytesOf("foobar"));
    EXPECT_EQ(Base64Decode("Zm 9v-_Ym\xc3\xa9"
                           "Fy"),
              BytesOf("foobar"));
    EXPECT_EQ(Base64Decode("Zg"), BytesOf("f"));  // padding never adds bytes
    EXPECT_EQ(Base64Decode("Zm8"), BytesOf("fo"));
    EXPECT_EQ(Base64Decode("data:nocomma"), Base64Decode("datanocomma"));
}

TEST(Utf8ConversionTest, RoundTripsAllPlanes) {
    const std::string text = "a\xc3\xa9\xe4\xb8\xad\xf0\x9f\x98\x80z";  // a é 中 😀 z
    const std::wstring wide = Utf8ToWide(text);
    if constexpr (sizeof(wchar_t) == 2) {
        ASSERT_EQ(wide.size(), 6u);
        EXPECT_EQ(wide[3], 0xD83D);
        EXPECT_EQ(wide[4], 0xDE00);
    } else {
        ASSERT_EQ(wide.size(), 5u);
        EXPECT_EQ(static_cast<char32_t>(wide[3]), 0x1F600u);
    }
    EXPECT_EQ(WideToUtf8(wide), text);
    EXPECT_TRUE(Utf8ToWide("").empty());
    EXPECT_TRUE(WideToUtf8(L"").empty());
}

TEST(Utf8ConversionTest, IllFormedInputBecomesReplacementCharacters) {
    struct Case {
        std::string in;
        std::wstring out;
    } cases[] = {
        {"a\xff"
         "b",
         L"a\xFFFD"
         L"b"},
        {"ab\xff"
         "cd",
         L"ab\xFFFD"
         L"cd"},                                            // runs of plain ASCII around it
        {"\xc3", L"\xFFFD"},                                // truncated sequence
        {"\xe4\xb8", L"\xFFFD"},                            // truncated three-byte sequence: one replacement
        {"\xc0\xaf", L"\xFFFD\xFFFD"},                      // overlong
        {"\xed\xa0\x80", L"\xFFFD\xFFFD\xFFFD"},            // encoded surrogate
        {"\xf4\x90\x80\x80", L"\xFFFD\xFFFD\xFFFD\xFFFD"},  // beyond U+10FFFF
    };
    for (const auto& c : cases)
        EXPECT_EQ(Utf8ToWide(c.in), c.out);
}

TEST(Utf8ConversionTest, UnpairedSurrogatesBecomeReplacementCharacters) {
    std::wstring lone;
    lone.push_back(L'x');
    lone.push_back(static_cast<wchar_t>(0xD800));
    lone.push_back(L'y');
    EXPECT_EQ(WideToUtf8(lone), "x\xef\xbf\xbdy");
}

}  // namespace
}  // namespace quorv
