#include "app/util/utils_files.h"

#include <cstdint>
#include <cwchar>

#include <nlohmann/json.hpp>

#include "app/util/json_file.h"
#include "app/util/text_conversion.h"

namespace quorv {

std::vector<std::string> SplitString(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    if (separator.empty()) {
        parts.push_back(text);
        return parts;
    }
    std::size_t position = 0;
    for (std::size_t match = text.find(separator, position); match != std::string::npos;
         match = text.find(separator, position)) {
        parts.push_back(text.substr(position, match - position));
        position = match + separator.size();
    }
    parts.push_back(text.substr(position));
    return parts;
}

std::optional<nlohmann::json> ParseJsonText(const std::wstring& text) {
    try {
        nlohmann::json parsed = ParseJsonText(std::string_view(WideToUtf8(text)));
        if (parsed.is_discarded()) {
            return std::nullopt;
        }
        return parsed;
    } catch (...) {
        return std::nullopt;
    }
}

namespace Utils {

namespace {

bool IsForbiddenFileNameChar(wchar_t c) {
    if (static_cast<std::uint32_t>(c) < 0x20) {
        return true;
    }
    for (const wchar_t* p = kForbiddenFileNameChars; *p != L'\0'; ++p) {
        if (*p == c) {
            return true;
        }
    }
    return false;
}

bool IsBlankOrDot(wchar_t c) {
    return c == L' ' || c == L'.';
}

void StripTrailingBlanksAndDots(std::wstring& name) {
    while (!name.empty() && IsBlankOrDot(name.back())) {
        name.pop_back();
    }
}

}  // namespace

std::wstring SanitizeFileName(std::wstring name) {
    for (wchar_t& c : name) {
        if (IsForbiddenFileNameChar(c)) {
            c = L'_';
        }
    }
    std::size_t first = 0;
    while (first < name.size() && IsBlankOrDot(name[first])) {
        ++first;
    }
    name.erase(0, first);
    StripTrailingBlanksAndDots(name);
    if (name.size() > kMaxFileNameLength) {
        name.resize(kMaxFileNameLength);
        StripTrailingBlanksAndDots(name);
    }
    return name;
}

std::wstring AppendTimeSuffix(const std::wstring& base, const LocalTimeFields& time) {
    if (base.empty()) {
        return kEmptyBaseName;
    }
    wchar_t suffix[32] = {};
    int written = std::swprintf(suffix, 32, L"_%04d%02d%02d_%02d%02d%02d", time.year, time.month, time.day, time.hour,
                                time.minute, time.second);
    if (written < 0) {
        return base;
    }
    return base + suffix;
}

std::wstring ChooseCaptureBaseName(const std::wstring& sanitizedTitle, const std::wstring& fallback) {
    if (!sanitizedTitle.empty()) {
        return sanitizedTitle;
    }
    std::wstring name = SanitizeFileName(fallback);
    if (name.empty()) {
        name = kDefaultCaptureName;
    }
    return name;
}

}  // namespace Utils
}  // namespace quorv
