#pragma once
// A small HTTPS download for the version check: one GET whose answer is JSON or nothing.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv::settings {

// Resolve, connect, send and receive time-outs of a request.
inline constexpr int kHttpTimeoutMs = 10000;
// The largest body a request accepts.
inline constexpr std::size_t kHttpBodyLimit = 1048576;
inline constexpr std::size_t kHttpReadChunk = 4096;

// Appends a chunk of the body; false (body unchanged) when the body would grow beyond kHttpBodyLimit.
bool AppendBodyChunk(std::string& body, std::string_view chunk);

// The body parsed as JSON; nothing for a body that is not JSON.
std::optional<nlohmann::json> ParseBody(const std::string& body);

// GET of an https address (any other scheme is refused) with a 2xx answer whose body parses as JSON;
// nothing on any failure. Blocks up to the time-outs: never on the UI thread.
std::optional<nlohmann::json> HttpGet(const std::string& url);

}  // namespace quorv::settings
