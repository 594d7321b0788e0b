#include "settings/framework/http_get.h"

#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

namespace quorv::settings {
namespace {

TEST(AppendBodyChunk, AcceptsExactlyOneMebibyte) {
    std::string body;
    const std::string chunk(kHttpReadChunk, 'x');
    while (body.size() < kHttpBodyLimit)
        ASSERT_TRUE(AppendBodyChunk(body, chunk));
    EXPECT_EQ(body.size(), kHttpBodyLimit);
    EXPECT_TRUE(AppendBodyChunk(body, ""));
    EXPECT_FALSE(AppendBodyChunk(body, "y")) << "one byte more fails";
    EXPECT_EQ(body.size(), kHttpBodyLimit) << "the body is left as it was";

    std::string nearly(kHttpBodyLimit - 2, 'x');
    EXPECT_FALSE(AppendBodyChunk(nearly, "abc"));
    EXPECT_TRUE(AppendBodyChunk(nearly, "ab"));
}

TEST(ParseBody, JsonOrNothing) {
    EXPECT_EQ(ParseBody(R"({"version": "2.0"})"), (nlohmann::json{{"version", "2.0"}}));
    EXPECT_EQ(ParseBody("[1]"), nlohmann::json::array({1}));
    for (const char* body : {"", "<html>", "{\"version\": ", "1 2"})
        EXPECT_FALSE(ParseBody(body).has_value()) << body;
}

}  // namespace
}  // namespace quorv::settings
