#include "app/telemetry/report_signing.h"

#include <fmt/format.h>

#include "app/telemetry/telemetry_event.h"
#include "app/telemetry/telemetry_platform.h"
#include "app/util/text_conversion.h"

namespace quorv {
namespace {

constexpr std::string_view kSigningKeyLabel = "quorv-report-key";

}  // namespace

bool ReportCredentials::Usable() const {
    if (clientId.empty() || signingKey.empty())
        return false;
    for (const char c : clientId) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F)
            return false;
    }
    return true;
}

std::string CanonicalReportText(std::string_view path, std::string_view bodyHashHex, std::string_view clientId,
                                std::string_view timestamp, std::string_view nonce) {
    return fmt::format("POST\n{}\n{}\n{}\n{}\n{}", path, bodyHashHex, clientId, timestamp, nonce);
}

std::string SignReportRequest(std::string_view path, std::span<const std::uint8_t> body,
                              const ReportCredentials& credentials, std::int64_t unixSeconds, std::string_view nonce) {
    if (!credentials.Usable() || nonce.empty())
        return {};
    const std::vector<std::uint8_t> bodyHash = HashSha256(kHashPlain, {}, body);
    if (bodyHash.empty())
        return {};
    const std::string timestamp = std::to_string(unixSeconds);
    const std::string canonical =
        CanonicalReportText(path, HexLower(bodyHash.data(), bodyHash.size()), credentials.clientId, timestamp, nonce);
    const std::string keyMessage = fmt::format("{}\n{}\n{}", kSigningKeyLabel, nonce, timestamp);
    const std::vector<std::uint8_t> signingKey =
        HashSha256(kHashHmac, AsBytes(credentials.signingKey), AsBytes(keyMessage));
    if (signingKey.empty())
        return {};
    const std::vector<std::uint8_t> signature = HashSha256(kHashHmac, signingKey, AsBytes(canonical));
    if (signature.empty())
        return {};
    return fmt::format("{}: {}\r\n{}: {}\r\n{}: {}\r\n{}: {}", kClientIdHeader, credentials.clientId, kTimestampHeader,
                       timestamp, kNonceHeader, nonce, kSignatureHeader,
                       EncodeBase64(signature.data(), signature.size()));
}

std::string SignReportRequest(std::string_view path, std::span<const std::uint8_t> body,
                              const ReportCredentials& credentials, std::int64_t unixSeconds) {
    return SignReportRequest(path, body, credentials, unixSeconds, NewRandomId());
}

}  // namespace quorv
