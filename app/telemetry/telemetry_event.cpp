#include "app/telemetry/telemetry_event.h"

#include <array>
#include <chrono>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/telemetry/telemetry_platform.h"
#include "app/telemetry/text_scrubber.h"
#include "app/util/text_conversion.h"

// The revision tag of the build; release builds pass their own.
#ifndef QUORV_BUILD_TAG
#define QUORV_BUILD_TAG L"0000000"
#endif

namespace quorv {
namespace {

constexpr const char* kProductText = "quorv";
constexpr std::size_t kMessageLimit = 4096;

constexpr std::string_view kAllowedDiagnosticFields[] = {
    "os_major",
    "os_minor",
    "os_build",
    "on_ui_thread",
    "image_width",
    "image_height",
    "image_stride",
    "input_bytes",
    "encoded_bytes",
    "response_bytes",
    "elapsed_ms",
    "max_image_dimension",
    "available_ocr_languages",
    "preferred_languages",
    "supported_preferred_languages",
    "language_query_failed",
    "language_query_hresult",
    "hresult",
    "win32_error",
    "http_status",
    "service_error",
    "json_error",
    "gdiplus_status",
    "written_bytes",
};

// Days since 1970-01-01 to a proleptic Gregorian date.
void CivilFromDays(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<std::int64_t>(yearOfEra) + era * 400 + (month <= 2 ? 1 : 0);
}

}  // namespace

std::string HexLower(const std::uint8_t* bytes, std::size_t length) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (std::size_t i = 0; i < length; ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
    }
    return out;
}

std::string NewRandomId() {
    std::array<std::uint8_t, 16> bytes{};
    if (!FillRandomBytes(bytes))
        return {};
    return HexLower(bytes.data(), bytes.size());
}

std::string FormatUtcTime(std::int64_t unixSeconds) {
    std::int64_t days = unixSeconds / 86400;
    std::int64_t rest = unixSeconds % 86400;
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    std::int64_t year = 0;
    unsigned month = 0;
    unsigned day = 0;
    CivilFromDays(days, year, month, day);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", year, month, day, rest / 3600, rest % 3600 / 60,
                       rest % 60);
}

std::int64_t CurrentUnixSeconds() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

nlohmann::json QueryOsVersion() {
    nlohmann::json os = nlohmann::json::object();
    if (const auto numbers = ReadOsVersionNumbers()) {
        os[event_key::kOsMajor] = numbers->major;
        os[event_key::kOsMinor] = numbers->minor;
        os[event_key::kOsBuild] = numbers->build;
    }
    return os;
}

nlohmann::json BuildTelemetryEvent(const std::string& installationId, const std::string& kind,
                                   const std::string& message, const std::deque<std::string>& recentTags,
                                   std::string eventId, std::int64_t unixSeconds) {
    if (eventId.empty())
        eventId = NewRandomId();
    nlohmann::json event = nlohmann::json::object();
    event[event_key::kSchema] = 1;
    event[event_key::kEventId] = eventId;
    event[event_key::kInstallationId] = installationId;
    event[event_key::kBuild] = WideToUtf8(QUORV_BUILD_TAG);
    event[event_key::kProduct] = kProductText;
    event[event_key::kKind] = kind;
    event[event_key::kMessage] = ScrubText(message, kMessageLimit);
    event[event_key::kTime] = FormatUtcTime(unixSeconds);
    event[event_key::kOs] = QueryOsVersion();
    nlohmann::json tags = nlohmann::json::array();
    const std::size_t first = recentTags.size() > kEventTagCount ? recentTags.size() - kEventTagCount : 0;
    for (std::size_t i = first; i < recentTags.size(); ++i)
        tags.push_back(recentTags[i]);
    event[event_key::kRecentTags] = std::move(tags);
    return event;
}

nlohmann::json BuildTelemetryEvent(const std::string& installationId, const std::string& kind,
                                   const std::string& message, const std::deque<std::string>& recentTags,
                                   std::string eventId) {
    return BuildTelemetryEvent(installationId, kind, message, recentTags, std::move(eventId), CurrentUnixSeconds());
}

bool IsAllowedDiagnosticField(std::string_view name) {
    for (std::string_view allowed : kAllowedDiagnosticFields) {
        if (allowed == name)
            return true;
    }
    return false;
}

void FilterDiagnosticFields(DiagnosticFields& fields) {
    for (auto it = fields.begin(); it != fields.end();) {
        it = IsAllowedDiagnosticField(it->first) ? std::next(it) : fields.erase(it);
    }
}

}  // namespace quorv
