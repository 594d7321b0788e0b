#pragma once
// The portable half of the settings window's web requests: which addresses a page may have opened, and
// the reply the version check sends the pages for what the download gave.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace quorv::settings {

// Texts of the version reply when the check gives no version or no notes.
inline constexpr const char* kVersionCheckFailed = "Version check failed";
inline constexpr const char* kNoReleaseNotes = "No release notes";

// The program's own version, as the General page shows it.
inline constexpr const char* kLocalVersion = "1.0.0";

// The address of the version file the version check downloads. None is published, so it is empty and
// the check answers with its error text without a request.
nlohmann::json VersionCheckUrl();

// True for a text that begins with "https://" or "http://", letters in any case.
bool IsHttpUrl(std::string_view text);

// {"type": "remote_version_info"} with "version" and "notes" when the answer is an object whose
// "version" is a text, else with "error".
nlohmann::json VersionReply(const std::optional<nlohmann::json>& answer);

// True when candidate is a later version than running: both are numbers separated by dots ("1.10.2"),
// compared number by number, a missing number counting 0. A text of another form is never newer.
bool IsNewerVersion(std::string_view candidate, std::string_view running);

// {"type": "version_info", "version": kLocalVersion}.
nlohmann::json LocalVersionReply();

// The version check's job: the reply for url, downloaded with get. An empty url gives the error reply
// without a request; an exception of get is logged and gives the error reply.
using HttpGetFunction = std::function<std::optional<nlohmann::json>(const std::string& url)>;
nlohmann::json FetchVersionReply(const std::string& url, const HttpGetFunction& get);

}  // namespace quorv::settings
