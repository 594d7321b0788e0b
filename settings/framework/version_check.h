#pragma once
// The portable half of the settings window's web requests: which addresses a page may have opened, and
// the reply the version check sends the pages for what the download gave.

#include <optional>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// Texts of the version reply when the check gives no version or no notes.
inline constexpr const char* kVersionCheckFailed = "Version check failed";
inline constexpr const char* kNoReleaseNotes = "No release notes";

// True for a text that begins with "https://" or "http://", letters in any case.
bool IsHttpUrl(std::string_view text);

// {"type": "remote_version_info"} with "version" and "notes" when the answer is an object whose
// "version" is a text, else with "error".
nlohmann::json VersionReply(const std::optional<nlohmann::json>& answer);

}  // namespace quorv::settings
