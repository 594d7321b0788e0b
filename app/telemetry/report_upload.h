#pragma once
// Uploading reports: a stored event as JSON, a crash dump with its event as a two-part form, each
// as one signed HTTPS request to the configured endpoint.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/telemetry/report_signing.h"
#include "app/telemetry/report_transport.h"

namespace quorv {

inline constexpr std::string_view kHttpsPrefix = "https://";
inline constexpr std::string_view kEventReportPath = "/v1/events";
inline constexpr std::string_view kCrashReportPath = "/v1/crashes";
inline constexpr std::string_view kJsonContentType = "application/json";
inline constexpr std::string_view kCrashFormBoundary = "quorv-report-7c1f0e2b9a4d";
inline constexpr std::uintmax_t kMaxDumpUploadBytes = 8388608;

struct HttpsUrl {
    std::string host;
    std::uint16_t port = 443;
    std::string target;  // path and query, "/" at least
};

// An "https://" address (scheme in any case) with a host, an optional port and an optional path;
// nothing for other schemes, an empty host, a bad port or user information in front of the host.
std::optional<HttpsUrl> ParseHttpsUrl(std::string_view url);
// The text without its trailing '/' characters.
std::string WithoutTrailingSlashes(std::string_view text);

// What an upload needs besides the endpoint.
struct UploadContext {
    ReportTransport* transport = nullptr;
    ReportCredentials credentials;
    const std::atomic<bool>* cancelled = nullptr;
    std::function<std::int64_t()> unixSeconds;
};

bool PostToEndpoint(const UploadContext& context, std::string_view endpoint, std::string_view path,
                    std::string_view contentType, const std::vector<std::uint8_t>& body);
bool SendEventReport(const UploadContext& context, std::string_view endpoint, const nlohmann::json& event);
bool SendCrashReport(const UploadContext& context, std::string_view endpoint, const nlohmann::json& event,
                     const std::filesystem::path& dumpPath);

// The multipart body of a crash report and its content type.
std::vector<std::uint8_t> BuildCrashReportBody(const nlohmann::json& event, const std::vector<std::uint8_t>& dump);
std::string CrashReportContentType();

}  // namespace quorv
