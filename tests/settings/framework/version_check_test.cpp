#include "settings/framework/version_check.h"

#include <gtest/gtest.h>

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(IsHttpUrl, OnlyWebAddresses) {
    const std::pair<const char*, bool> cases[] = {
        {"HTTPS://x", true},  {"https://x", true}, {"http://x", true}, {"HtTp://", true},       {"ftp://x", false},
        {"file:///c", false}, {"https:/", false},  {"", false},        {"javascript:x", false}, {" https://x", false},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsHttpUrl(text), expected) << text;
}

TEST(VersionReply, FromWhatTheDownloadGave) {
    EXPECT_EQ(VersionReply(json{{"version", "1.2.0"}, {"notes", "Fixes"}}),
              (json{{"type", "remote_version_info"}, {"version", "1.2.0"}, {"notes", "Fixes"}}));
    EXPECT_EQ(VersionReply(json{{"version", "1.2.0"}}),
              (json{{"type", "remote_version_info"}, {"version", "1.2.0"}, {"notes", kNoReleaseNotes}}));
    for (const auto& answer : {std::optional<json>(), std::optional<json>(json::array({1})),
                               std::optional<json>(json{{"notes", "x"}}), std::optional<json>(json{{"version", 2}})}) {
        const json reply = VersionReply(answer);
        EXPECT_EQ(reply, (json{{"type", "remote_version_info"}, {"error", kVersionCheckFailed}}))
            << (answer ? answer->dump() : "nothing");
    }
}

}  // namespace
}  // namespace quorv::settings
