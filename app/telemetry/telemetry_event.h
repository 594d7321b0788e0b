#pragma once
// The report record: one JSON object per event, with its ids, time, OS version and the trail of
// recently active log tags, plus the list of numeric diagnostic fields a report may carry.

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// Member names of the event object.
namespace event_key {
inline constexpr const char* kSchema = "schema";
inline constexpr const char* kEventId = "event_id";
inline constexpr const char* kInstallationId = "installation_id";
inline constexpr const char* kBuild = "build";
inline constexpr const char* kProduct = "product";
inline constexpr const char* kKind = "kind";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kTime = "time";
inline constexpr const char* kOs = "os";
inline constexpr const char* kRecentTags = "recent_tags";
inline constexpr const char* kDiagnostics = "diagnostics";
inline constexpr const char* kSummary = "summary";
inline constexpr const char* kExceptionCode = "exception_code";
inline constexpr const char* kOsMajor = "major";
inline constexpr const char* kOsMinor = "minor";
inline constexpr const char* kOsBuild = "build";
}  // namespace event_key

// Event kinds, one per source.
inline constexpr const char* kRecordedEventKind = "event";
inline constexpr const char* kErrorLineKind = "error_log";
inline constexpr const char* kCrashKind = "crash";

// How many entries of the tag trail an event carries.
inline constexpr std::size_t kEventTagCount = 30;

using DiagnosticFields = std::map<std::string, std::int64_t>;

// 32 lowercase hexadecimal characters from the system's random generator; empty when it fails.
std::string NewRandomId();
// Bytes as lowercase hexadecimal text, high nibble first.
std::string HexLower(const std::uint8_t* bytes, std::size_t length);

// "%Y-%m-%dT%H:%M:%SZ" of whole seconds since 1970-01-01 00:00:00 UTC.
std::string FormatUtcTime(std::int64_t unixSeconds);
// The system clock in whole seconds since 1970 (fraction dropped).
std::int64_t CurrentUnixSeconds();

// {major, minor, build} of the running system, or an empty object.
nlohmann::json QueryOsVersion();

// Builds the event at the given time. An empty eventId is replaced by a new random one.
nlohmann::json BuildTelemetryEvent(const std::string& installationId, const std::string& kind,
                                   const std::string& message, const std::deque<std::string>& recentTags,
                                   std::string eventId, std::int64_t unixSeconds);
// The same at the current time.
nlohmann::json BuildTelemetryEvent(const std::string& installationId, const std::string& kind,
                                   const std::string& message, const std::deque<std::string>& recentTags,
                                   std::string eventId);

// True for the permitted diagnostic field names (exact, case-sensitive).
bool IsAllowedDiagnosticField(std::string_view name);
// Removes every field whose name is not permitted.
void FilterDiagnosticFields(DiagnosticFields& fields);

}  // namespace quorv
