#include "app/telemetry/report_upload.h"

#include <charconv>
#include <fstream>
#include <system_error>

#include <nlohmann/json.hpp>

#include "app/config/window_rules.h"
#include "app/telemetry/telemetry_event.h"

namespace quorv {
namespace {

constexpr std::string_view kRequestMethod = "POST";
constexpr std::uintmax_t kMaxBodyBytes = 4294967295u;

void Append(std::vector<std::uint8_t>& out, std::string_view text) {
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

std::string WithoutTrailingSlashes(std::string_view text) {
    while (!text.empty() && text.back() == '/')
        text.remove_suffix(1);
    return std::string(text);
}

std::optional<HttpsUrl> ParseHttpsUrl(std::string_view url) {
    if (url.size() < kHttpsPrefix.size() ||
        ToLowerAscii(std::string(url.substr(0, kHttpsPrefix.size()))) != kHttpsPrefix) {
        return std::nullopt;
    }
    url.remove_prefix(kHttpsPrefix.size());
    const std::size_t authorityEnd = url.find_first_of("/?#");
    const std::string_view authority = url.substr(0, authorityEnd);
    std::string_view rest = authorityEnd == std::string_view::npos ? std::string_view{} : url.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos)
        return std::nullopt;

    HttpsUrl parsed;
    std::string_view host = authority;
    std::string_view port;
    if (authority.starts_with('[')) {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos)
            return std::nullopt;
        host = authority.substr(1, close - 1);
        const std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':')
                return std::nullopt;
            port = after.substr(1);
            if (port.empty())
                return std::nullopt;
        }
    } else if (const std::size_t colon = authority.rfind(':'); colon != std::string_view::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
        if (port.empty())
            return std::nullopt;
    }
    if (host.empty())
        return std::nullopt;
    if (!port.empty()) {
        unsigned value = 0;
        const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
        if (error != std::errc() || end != port.data() + port.size() || value == 0 || value > 65535) {
            return std::nullopt;
        }
        parsed.port = static_cast<std::uint16_t>(value);
    }
    // A fragment never goes on the wire.
    if (const std::size_t fragment = rest.find('#'); fragment != std::string_view::npos)
        rest = rest.substr(0, fragment);
    parsed.host = std::string(host);
    parsed.target = rest.empty() || rest.front() != '/' ? "/" + std::string(rest) : std::string(rest);
    return parsed;
}

bool PostToEndpoint(const UploadContext& context, std::string_view endpoint, std::string_view path,
                    std::string_view contentType, const std::vector<std::uint8_t>& body) {
    if (endpoint.empty() || body.empty() || body.size() > kMaxBodyBytes)
        return false;
    if (context.transport == nullptr || context.cancelled == nullptr)
        return false;
    const std::optional<HttpsUrl> url = ParseHttpsUrl(WithoutTrailingSlashes(endpoint) + std::string(path));
    if (!url)
        return false;
    const std::int64_t now = context.unixSeconds ? context.unixSeconds() : CurrentUnixSeconds();
    const std::string auth = SignReportRequest(path, body, context.credentials, now);
    if (auth.empty())
        return false;

    HttpsRequest request;
    request.host = url->host;
    request.port = url->port;
    request.target = url->target;
    request.method = std::string(kRequestMethod);
    request.headers = "Content-Type: " + std::string(contentType) + "\r\n" + auth;
    request.body = body;
    const std::optional<int> status = context.transport->Send(request, *context.cancelled);
    return status && *status >= 200 && *status <= 299;
}

bool SendEventReport(const UploadContext& context, std::string_view endpoint, const nlohmann::json& event) {
    const std::string text = event.dump();
    return PostToEndpoint(context, endpoint, kEventReportPath, kJsonContentType,
                          std::vector<std::uint8_t>(text.begin(), text.end()));
}

std::string CrashReportContentType() {
    return "multipart/form-data; boundary=" + std::string(kCrashFormBoundary);
}

std::vector<std::uint8_t> BuildCrashReportBody(const nlohmann::json& event, const std::vector<std::uint8_t>& dump) {
    const std::string boundary(kCrashFormBoundary);
    std::vector<std::uint8_t> body;
    body.reserve(dump.size() + 1024);
    Append(body, "--" + boundary + "\r\n");
    Append(body, "Content-Disposition: form-data; name=\"event\"\r\nContent-Type: application/json\r\n\r\n");
    Append(body, event.dump());
    Append(body, "\r\n--" + boundary + "\r\n");
    Append(body,
           "Content-Disposition: form-data; name=\"dump\"; filename=\"crash.dmp\"\r\n"
           "Content-Type: application/octet-stream\r\n\r\n");
    body.insert(body.end(), dump.begin(), dump.end());
    Append(body, "\r\n--" + boundary + "--\r\n");
    return body;
}

bool SendCrashReport(const UploadContext& context, std::string_view endpoint, const nlohmann::json& event,
                     const std::filesystem::path& dumpPath) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(dumpPath, error);
    if (error || size == 0 || size > kMaxDumpUploadBytes)
        return false;
    std::vector<std::uint8_t> dump(static_cast<std::size_t>(size));
    std::ifstream file(dumpPath, std::ios::binary);
    if (!file.read(reinterpret_cast<char*>(dump.data()), static_cast<std::streamsize>(dump.size())))
        return false;
    return PostToEndpoint(context, endpoint, kCrashReportPath, CrashReportContentType(),
                          BuildCrashReportBody(event, dump));
}

}  // namespace quorv
