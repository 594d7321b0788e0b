#pragma once
// File-name, splitting and JSON helpers shared by the capture tools, start-up, the configuration
// and the native actions. Portable: the window-title and folder queries are in utils_files_win.h.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quorv {

// Splits text at every occurrence of separator (compared byte for byte). Empty parts are kept: "a,,b"
// gives "a", "", "b"; an empty text gives one empty part. An empty separator gives the whole text as
// the single part.
std::vector<std::string> SplitString(const std::string& text, const std::string& separator);

// Parses UTF-16 text as one JSON document; empty when it is not valid JSON, nests deeper than
// kMaxJsonDepth (json_file.h) or anything else fails.
std::optional<nlohmann::json> ParseJsonText(const std::wstring& text);

namespace Utils {

// Longest sanitised file name, in UTF-16 code units.
inline constexpr std::size_t kMaxFileNameLength = 120;
// Characters that may not appear in a file name (besides the control characters).
inline constexpr wchar_t kForbiddenFileNameChars[] = L"<>:\"/\\|?*";
// Name used when a capture has neither a window title nor a usable fallback word.
inline constexpr wchar_t kDefaultCaptureName[] = L"Screenshot";
// Name returned by AppendLocalTime for an empty base name.
inline constexpr wchar_t kEmptyBaseName[] = L"Untitled";
// Folder answered when the user's Pictures folder cannot be found.
inline constexpr wchar_t kPicturesFallbackFolder[] = L".";

// Local calendar time, as the system reports it.
struct LocalTimeFields {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// Replaces control characters and forbidden characters by '_', strips leading and trailing blanks and
// dots, and cuts to kMaxFileNameLength (stripping trailing blanks and dots again). May be empty.
std::wstring SanitizeFileName(std::wstring name);

// base followed by "_YYYYMMDD_HHMMSS" of the given time; kEmptyBaseName for an empty base.
std::wstring AppendTimeSuffix(const std::wstring& base, const LocalTimeFields& time);

// The base name of a capture: the sanitised title, else the sanitised fallback, else kDefaultCaptureName.
// The title is expected to be sanitised already (as GetWindowTitle gives it).
std::wstring ChooseCaptureBaseName(const std::wstring& sanitizedTitle, const std::wstring& fallback);

}  // namespace Utils
}  // namespace quorv
