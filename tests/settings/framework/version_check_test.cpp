#include "settings/framework/version_check.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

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

TEST(FetchVersionReply, AnEmptyAddressMakesNoRequestAndFailuresBecomeTheErrorReply) {
    std::vector<std::string> requested;
    const json failed = {{"type", "remote_version_info"}, {"error", kVersionCheckFailed}};
    HttpGetFunction answer = [&](const std::string& url) -> std::optional<json> {
        requested.push_back(url);
        return json{{"version", "2.0.0"}, {"notes", "New"}};
    };
    EXPECT_EQ(FetchVersionReply("", answer), failed);
    EXPECT_TRUE(requested.empty());
    EXPECT_EQ(FetchVersionReply("https://127.0.0.1/v.json", answer)["version"], "2.0.0");
    EXPECT_EQ(requested, std::vector<std::string>{"https://127.0.0.1/v.json"});

    HttpGetFunction throwing = [](const std::string&) -> std::optional<json> { throw std::runtime_error("boom"); };
    EXPECT_EQ(FetchVersionReply("https://127.0.0.1/v.json", throwing), failed);
    HttpGetFunction nothing = [](const std::string&) -> std::optional<json> { return std::nullopt; };
    EXPECT_EQ(FetchVersionReply("https://127.0.0.1/v.json", nothing), failed);
}

TEST(VersionCheckUrl, NamesNoAddressSoTheCheckMakesNoRequest) {
    EXPECT_EQ(VersionCheckUrl(), json(""));
    EXPECT_EQ(LocalVersionReply(), (json{{"type", "version_info"}, {"version", "1.0.0"}}));
}

TEST(IsNewerVersion, NumbersComparedOneByOne) {
    struct VersionCase {
        const char* candidate;
        const char* running;
        bool newer;
    };
    const VersionCase cases[] = {
        {"1.0.1", "1.0.0", true}, {"1.10", "1.9", true},     {"2", "1.9.9", true},       {"1.0.0", "1.0.0", false},
        {"1.0", "1.0.0", false},  {"0.9.9", "1.0.0", false}, {"1.0.0.1", "1.0", true},   {"", "1.0.0", false},
        {"v2.0", "1.0.0", false}, {"2..0", "1.0.0", false},  {"2.0-beta", "1.0", false}, {"2.0", "x", false},
    };
    for (const VersionCase& c : cases)
        EXPECT_EQ(IsNewerVersion(c.candidate, c.running), c.newer) << c.candidate << " vs " << c.running;
}

}  // namespace
}  // namespace quorv::settings
