#include "app/telemetry/telemetry_event.h"

#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace quorv {
namespace {

bool IsLowerHex(const std::string& text) {
    return text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

TEST(TelemetryEventTest, FormatsUtcTimes) {
    const struct {
        std::int64_t seconds;
        const char* text;
    } cases[] = {
        {0, "1970-01-01T00:00:00Z"},          {1700000000, "2023-11-14T22:13:20Z"}, {951782400, "2000-02-29T00:00:00Z"},
        {4102444799, "2099-12-31T23:59:59Z"}, {-1, "1969-12-31T23:59:59Z"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtcTime(c.seconds), c.text) << c.seconds;
}

TEST(TelemetryEventTest, BuildsTheRecordWithTheNewestThirtyTags) {
    std::deque<std::string> tags;
    for (int i = 0; i < 45; ++i)
        tags.push_back("[t" + std::to_string(i) + "]");
    const std::string id(32, 'a');
    const nlohmann::json event =
        BuildTelemetryEvent(id, kErrorLineKind, "read C:\\Users\\x\\a.txt", tags, "given-id", 1700000000);

    EXPECT_EQ(event[event_key::kSchema], 1);
    EXPECT_EQ(event[event_key::kEventId], "given-id");
    EXPECT_EQ(event[event_key::kInstallationId], id);
    EXPECT_EQ(event[event_key::kKind], kErrorLineKind);
    EXPECT_EQ(event[event_key::kMessage], "read <path>");
    EXPECT_EQ(event[event_key::kTime], "2023-11-14T22:13:20Z");
    EXPECT_TRUE(event[event_key::kOs].is_object());
    const std::string build = event[event_key::kBuild];
    EXPECT_EQ(build.size(), 7u);
    ASSERT_EQ(event[event_key::kRecentTags].size(), 30u);
    EXPECT_EQ(event[event_key::kRecentTags].front(), "[t15]");
    EXPECT_EQ(event[event_key::kRecentTags].back(), "[t44]");

    const nlohmann::json few = BuildTelemetryEvent(id, kCrashKind, "m", {"[a]", "[b]", "[c]"}, "", 0);
    EXPECT_EQ(few[event_key::kRecentTags], nlohmann::json::array({"[a]", "[b]", "[c]"}));
    const std::string newId = few[event_key::kEventId];
    EXPECT_EQ(newId.size(), 32u);
    EXPECT_TRUE(IsLowerHex(newId));
}

TEST(TelemetryEventTest, RandomIdsAreThirtyTwoHexDigitsAndDiffer) {
    const std::string a = NewRandomId();
    const std::string b = NewRandomId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_TRUE(IsLowerHex(a));
    EXPECT_NE(a, b);
}

TEST(TelemetryEventTest, KeepsOnlyPermittedDiagnosticFields) {
    const struct {
        const char* name;
        bool allowed;
    } cases[] = {
        {"os_major", true},        {"hresult", true},
        {"written_bytes", true},   {"supported_preferred_languages", true},
        {"HRESULT", false},        {"hresult ", false},
        {"hresul", false},         {"", false},
        {"clipboard_text", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsAllowedDiagnosticField(c.name), c.allowed) << c.name;

    DiagnosticFields fields{{"image_width", 10}, {"Image_Width", 11}, {"win32_error", 5}, {"user_name", 1}};
    FilterDiagnosticFields(fields);
    EXPECT_EQ(fields, (DiagnosticFields{{"image_width", 10}, {"win32_error", 5}}));
}

}  // namespace
}  // namespace quorv
