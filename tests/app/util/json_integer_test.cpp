#include "app/util/json_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>

namespace quorv {
namespace {

using nlohmann::json;

constexpr std::uint64_t kMaxU64 = std::numeric_limits<std::uint64_t>::max();
constexpr std::int64_t kMinI64 = std::numeric_limits<std::int64_t>::min();

TEST(JsonInteger, OnlyIntegerNumbersThatFit) {
    const struct {
        const char* text;
        std::optional<std::int32_t> asInt32;
        std::optional<std::uint64_t> asUint64;
        std::optional<std::uint16_t> asUint16;
    } cases[] = {
        {"0", 0, 0u, 0},
        {"65535", 65535, 65535u, 65535},
        {"65536", 65536, 65536u, std::nullopt},
        {"-1", -1, std::nullopt, std::nullopt},
        {"2147483647", 2147483647, 2147483647u, std::nullopt},
        {"2147483648", std::nullopt, 2147483648u, std::nullopt},
        {"-2147483648", std::numeric_limits<std::int32_t>::min(), std::nullopt, std::nullopt},
        {"-2147483649", std::nullopt, std::nullopt, std::nullopt},
        {"18446744073709551615", std::nullopt, kMaxU64, std::nullopt},
        {"-9223372036854775808", std::nullopt, std::nullopt, std::nullopt},
        {"1e300", std::nullopt, std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt, std::nullopt},
        {"2.0", std::nullopt, std::nullopt, std::nullopt},
        {"0.5", std::nullopt, std::nullopt, std::nullopt},
        {"1e19", std::nullopt, std::nullopt, std::nullopt},
        {"\"12\"", std::nullopt, std::nullopt, std::nullopt},
        {"true", std::nullopt, std::nullopt, std::nullopt},
        {"null", std::nullopt, std::nullopt, std::nullopt},
        {"[1]", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const json value = json::parse(c.text);
        EXPECT_EQ(JsonInteger<std::int32_t>(value), c.asInt32) << c.text;
        EXPECT_EQ(JsonInteger<std::uint64_t>(value), c.asUint64) << c.text;
        EXPECT_EQ(JsonInteger<std::uint16_t>(value), c.asUint16) << c.text;
    }
}

TEST(JsonInteger, ClampedIntoTheRangeWhateverTheirSize) {
    const struct {
        const char* text;
        std::optional<std::int64_t> clamped;           // into -1000..1000
        std::optional<std::uint64_t> unsignedClamped;  // into 1..65535
    } cases[] = {
        {"5", 5, 5u},
        {"-5", -5, 1u},
        {"0", 0, 1u},
        {"70000", 1000, 65535u},
        {"18446744073709551615", 1000, 65535u},
        {"-9223372036854775808", -1000, 1u},
        {"1e300", std::nullopt, std::nullopt},
        {"-1e300", std::nullopt, std::nullopt},
        {"12.5", std::nullopt, std::nullopt},
        {"\"5\"", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const json value = json::parse(c.text);
        EXPECT_EQ(ClampedJsonInteger<std::int64_t>(value, -1000, 1000), c.clamped) << c.text;
        EXPECT_EQ(ClampedJsonInteger<std::uint64_t>(value, 1, 65535), c.unsignedClamped) << c.text;
    }
}

TEST(JsonInteger, MembersTakeTheFallbackUnlessAFittingInteger) {
    const json object = json::parse(R"({"small": 7, "negative": -1, "huge": 1e300, "half": 0.5,
                                        "largest": 18446744073709551615, "lowest": -9223372036854775808})");
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "small", 9), 7u);
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "missing", 9), 9u);
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "negative", 9), 9u);
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "huge", 9), 9u);
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "half", 9), 9u);
    EXPECT_EQ(IntegerMember<std::uint64_t>(object, "largest", 9), kMaxU64);
    EXPECT_EQ(IntegerMember<std::int32_t>(object, "largest", -3), -3);
    EXPECT_EQ(IntegerMember<std::int64_t>(object, "lowest", 0), kMinI64);
    EXPECT_EQ(IntegerMember<std::int64_t>(json::array({1}), "small", 4), 4);

    EXPECT_EQ(ClampedIntegerMember<std::int64_t>(object, "largest", 0, 1, 65535), 65535);
    EXPECT_EQ(ClampedIntegerMember<std::int64_t>(object, "lowest", 0, 1, 65535), 1);
    EXPECT_EQ(ClampedIntegerMember<std::int64_t>(object, "huge", 1920, 1, 65535), 1920);
    EXPECT_EQ(ClampedIntegerMember<std::int64_t>(object, "missing", 1920, 1, 65535), 1920);
    EXPECT_EQ(ClampedIntegerMember<std::int64_t>(object, "small", 1920, 1, 65535), 7);
}

TEST(JsonInteger, AMemberThatIsNoNumberThrowsTheLibrarysTypeError) {
    const json object = json::parse(R"({"text": "7", "flag": true, "list": [7], "none": null})");
    for (const char* name : {"text", "flag", "list", "none"}) {
        EXPECT_THROW(IntegerMember<std::int32_t>(object, name, 0), json::type_error) << name;
        EXPECT_THROW(ClampedIntegerMember<std::int32_t>(object, name, 0, 0, 10), json::type_error) << name;
    }
}

}  // namespace
}  // namespace quorv
