// The toolkit's lenient UTF-8 stepping, as text positions (the settings window's among them) use it.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumo/core/utf8.h"

namespace {

std::vector<std::uint32_t> DecodeAll(std::string_view text) {
    std::vector<std::uint32_t> out;
    std::size_t pos = 0;
    while (pos < text.size())
        out.push_back(lumo::utf8DecodeNext(text, pos));
    return out;
}

TEST(Utf8CodePoints, WellFormedText) {
    const std::string text = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80";  // a é € 😀
    ASSERT_EQ(text.size(), 10u);
    EXPECT_EQ(lumo::utf8Length(text), 4u);
    const std::size_t offsets[] = {0, 1, 3, 6, 10};
    for (std::size_t n = 0; n < 5; ++n)
        EXPECT_EQ(lumo::utf8ByteOffset(text, n), offsets[n]) << n;
    EXPECT_EQ(lumo::utf8ByteOffset(text, 99), 10u);
    EXPECT_EQ(DecodeAll(text), (std::vector<std::uint32_t>{0x61, 0xE9, 0x20AC, 0x1F600}));
}

TEST(Utf8CodePoints, MalformedInputOneByteAtATime) {
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::uint32_t> decoded;
    };
    const Case cases[] = {
        {"lone continuation", "\x80", {0x80}},
        {"byte that starts nothing", "\xFF", {0xFF}},
        {"truncated tail", std::string("x\xE2\x82"), {'x', 0xE2, 0x82}},
        {"overlong zero", std::string("\xC0\x80", 2), {0}},
        {"surrogate value", "\xED\xA0\x80", {0xD800}},
        {"continuation not checked", "\xC3\x41", {0xC1}},
        {"four-byte lead cut", "\xF0\x9F\x98", {0xF0, 0x9F, 0x98}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeAll(c.bytes), c.decoded) << c.name;
        EXPECT_EQ(lumo::utf8Length(c.bytes), c.decoded.size()) << c.name;
        // Offsets step exactly as decoding does.
        std::size_t pos = 0;
        for (std::size_t k = 0; k <= c.decoded.size(); ++k) {
            EXPECT_EQ(lumo::utf8ByteOffset(c.bytes, k), pos) << c.name << " " << k;
            lumo::utf8DecodeNext(c.bytes, pos);
        }
    }
}

TEST(Utf8CodePoints, EmptyAndEnd) {
    std::size_t pos = 0;
    EXPECT_EQ(lumo::utf8DecodeNext("", pos), 0u);
    EXPECT_EQ(pos, 0u);
    EXPECT_EQ(lumo::utf8Length(""), 0u);
    EXPECT_EQ(lumo::utf8ByteOffset("", 3), 0u);
    EXPECT_EQ(lumo::utf8ByteOffset("abc", 0), 0u);
    pos = 7;
    EXPECT_EQ(lumo::utf8DecodeNext("abc", pos), 0u);
    EXPECT_EQ(pos, 7u);
}

}  // namespace
