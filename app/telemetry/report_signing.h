#pragma once
// The authentication headers of a report request: an HMAC-SHA-256 signature over the request path,
// the body's hash, the client id, the time and a one-time nonce.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quorv {

// The report service's client id and signing key, from the "telemetry" settings. Nothing is sent
// without both.
struct ReportCredentials {
    std::string clientId;
    std::string signingKey;

    // Both present, and the client id printable ASCII without blanks (it goes into a header).
    bool Usable() const;
};

inline constexpr std::string_view kClientIdHeader = "X-Quorv-Client";
inline constexpr std::string_view kTimestampHeader = "X-Quorv-Timestamp";
inline constexpr std::string_view kNonceHeader = "X-Quorv-Nonce";
inline constexpr std::string_view kSignatureHeader = "X-Quorv-Signature";

// The text the signature covers.
std::string CanonicalReportText(std::string_view path, std::string_view bodyHashHex, std::string_view clientId,
                                std::string_view timestamp, std::string_view nonce);

// The four header lines (client id, timestamp, nonce, Base64 signature) separated by CR LF, or
// empty when the credentials are unusable or a hash fails.
std::string SignReportRequest(std::string_view path, std::span<const std::uint8_t> body,
                              const ReportCredentials& credentials, std::int64_t unixSeconds, std::string_view nonce);
// The same with a new random nonce; empty when the random generator fails.
std::string SignReportRequest(std::string_view path, std::span<const std::uint8_t> body,
                              const ReportCredentials& credentials, std::int64_t unixSeconds);

}  // namespace quorv
