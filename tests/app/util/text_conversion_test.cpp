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

TEST(Base64Test, DecodingIntoABufferStopsWhereTheBytesWouldNotFit) {
    struct Case {
        const char* text;
        std::size_t capacity;
        bool fits;
        const char* bytes;  // what the buffer holds afterwards
    };
    const Case cases[] = {
        {"Zm9vYmFy", 6, true, "foobar"},  {"Zm9vYmFy", 8, true, "foobar"},
        {"Zm9vYmFy", 5, false, "fooba"},  {"Zm9vYmFy", 0, false, ""},
        {"Zm8=", 2, true, "fo"},          {"Zm8=", 1, false, "f"},
        {"Zm 9v\r\nYg", 4, true, "foob"}, {"", 0, true, ""},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out(c.capacity + 1, 0xEE);
        std::size_t written = 99;
        EXPECT_EQ(Base64DecodeInto(c.text, out.data(), c.capacity, written), c.fits) << c.text << " in " << c.capacity;
        out.resize(written);
        EXPECT_EQ(out, BytesOf(c.bytes)) << c.text << " in " << c.capacity;
    }
}

}  // namespace
}  // namespace quorv
