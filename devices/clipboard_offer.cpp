#include "devices/clipboard_offer.h"

#include <array>
#include <limits>
#include <optional>
#include <unordered_set>

#include "app/util/json_integer.h"
#include "app/util/text_conversion.h"
#include "devices/device_text.h"
#include "devices/peer_text.h"

namespace quorv {

namespace {

constexpr std::wstring_view kOfferForbiddenChars = L"<>:\"|?*";

wchar_t AsciiUpper(wchar_t c) {
    return c >= L'a' && c <= L'z' ? static_cast<wchar_t>(c - L'a' + L'A') : c;
}

// CON, PRN, AUX, NUL, COM1-9, LPT1-9, CONIN$ and CONOUT$ name devices whatever follows the first
// dot, in any case, with trailing spaces before the dot ignored.
bool IsDeviceName(std::wstring_view component) {
    std::wstring base(component.substr(0, component.find(L'.')));
    while (!base.empty() && base.back() == L' ')
        base.pop_back();
    for (wchar_t& c : base)
        c = AsciiUpper(c);
    static constexpr std::array<std::wstring_view, 6> kNames = {L"CON", L"PRN", L"AUX", L"NUL", L"CONIN$", L"CONOUT$"};
    for (const auto name : kNames)
        if (base == name)
            return true;
    // The system treats the superscript digits as digits here.
    const auto isPortDigit = [](wchar_t c) {
        return (c >= L'1' && c <= L'9') || c == L'\u00B9' || c == L'\u00B2' || c == L'\u00B3';
    };
    return base.size() == 4 && (base.starts_with(L"COM") || base.starts_with(L"LPT")) && isPortDigit(base[3]);
}

// Controls, line and paragraph separators and every invisible code point (which would make the
// name look like another one).
bool IsHiddenOrControl(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || c == 0x2028 || c == 0x2029 || IsInvisibleCodePoint(c);
}

bool IsSafeComponent(std::wstring_view component) {
    if (component.empty() || component == L"." || component == L"..")
        return false;
    if (component.back() == L' ' || component.back() == L'.')
        return false;
    for (std::size_t i = 0; i < component.size(); ++i) {
        char32_t c = static_cast<char32_t>(component[i]);
        // UTF-16 (Windows): a surrogate pair is one code point.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < component.size() && component[i + 1] >= 0xDC00 &&
            component[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (static_cast<char32_t>(component[i + 1]) - 0xDC00);
            ++i;
        }
        if (IsHiddenOrControl(c) || kOfferForbiddenChars.find(component[i]) != std::wstring_view::npos)
            return false;
    }
    return !IsDeviceName(component);
}

bool AddWithoutOverflow(std::uint64_t& total, std::uint64_t value) {
    if (value > std::numeric_limits<std::uint64_t>::max() - total)
        return false;
    total += value;
    return true;
}

bool CheckFileElements(const nlohmann::json& files, std::vector<RemoteFileEntry>& out, std::string& reason) {
    std::unordered_set<std::wstring> seen;
    std::uint64_t total = 0;
    for (const nlohmann::json& element : files) {
        if (!element.is_object() || !element.contains("size") || !element.at("size").is_number_unsigned()) {
            reason = "a file without an unsigned size";
            return false;
        }
        const std::string utf8 = element.value("path", std::string());
        std::wstring path = Utf8ToWide(utf8);
        for (wchar_t& c : path)
            if (c == L'/')
                c = L'\\';
        if (!IsSafeRelativePath(path)) {
            reason = "an unsafe path";
            return false;
        }
        if (!seen.insert(OrdinalCaseKey(path)).second) {
            reason = "two paths that differ only in case";
            return false;
        }
        if (utf8.size() > kMaxOfferPathBytes || Utf16Units(path) > kMaxOfferPathUnits) {
            reason = "a path too long";
            return false;
        }
        const bool directory = element.value("directory", false);
        const auto size = element.at("size").get<std::uint64_t>();
        if (directory && size != 0) {
            reason = "a folder with a size";
            return false;
        }
        if (!AddWithoutOverflow(total, size)) {
            reason = "sizes beyond 64 bits";
            return false;
        }
        out.push_back({std::move(path), size, directory});
    }
    if (total > kMaxOfferedFilesTotal) {
        reason = "files of more than 1 TiB in total";
        return false;
    }
    return true;
}

bool CheckFormatElements(const nlohmann::json& formats, const FormatRegistrar& registerFormat,
                         std::vector<RemoteFormatEntry>& out, std::string& reason) {
    std::unordered_set<std::uint32_t> taken;
    for (const std::string_view name : {kFileGroupDescriptorFormat, kFileContentsFormat, kPreferredDropEffectFormat})
        taken.insert(registerFormat(std::string(name)));
    for (const nlohmann::json& element : formats) {
        if (!element.is_object() || !element.contains("size") || !element.at("size").is_number_unsigned() ||
            element.at("size").get<std::uint64_t>() == 0) {
            reason = "a format without a size";
            return false;
        }
        const auto size = element.at("size").get<std::uint64_t>();
        if (size > kMaxOfferedFormatSize) {
            reason = "a format larger than 256 MiB";
            return false;
        }
        const auto member = element.find("format");
        const std::optional<std::uint64_t> read = member == element.end() ? 0 : JsonInteger<std::uint64_t>(*member);
        const std::uint64_t given = read.value_or(std::numeric_limits<std::uint64_t>::max());
        const std::string name = element.value("name", std::string());
        auto format = static_cast<std::uint32_t>(given);
        if (given != 0) {
            if (!name.empty() || given >= 0xC000 || !IsMemoryClipboardFormat(format)) {
                reason = "a format that cannot be offered";
                return false;
            }
        } else {
            if (name.empty() || name.size() > kMaxFormatNameBytes) {
                reason = "a format name of the wrong length";
                return false;
            }
            format = registerFormat(name);
            if (format == 0) {
                reason = "a format name that cannot be registered";
                return false;
            }
        }
        if (!taken.insert(format).second) {
            reason = "a repeated or reserved format";
            return false;
        }
        out.push_back({format, size});
    }
    return true;
}

}  // namespace

std::string ClipboardDataText(std::uint64_t requestId, bool success, const std::uint8_t* bytes, std::size_t length) {
    std::string text;
    WriteClipboardDataText(text, requestId, success, bytes, length);
    return text;
}

void WriteClipboardDataText(std::string& text, std::uint64_t requestId, bool success, const std::uint8_t* bytes,
                            std::size_t length) {
    // The members in name order, as the canonical form has them; Base64 needs no escaping.
    text.clear();
    text.reserve((success ? (length + 2) / 3 * 4 : 0) + 96);
    text.append(R"({"data":")");
    if (success)
        AppendBase64(text, bytes, length);
    text.append(R"(","request_id":)").append(std::to_string(requestId));
    text.append(success ? R"(,"success":true)" : R"(,"success":false)").append(R"(,"type":"clipboard_data"})");
}

nlohmann::json BuildClipboardOffer(const LocalFileOffer& offer) {
    nlohmann::json files = nlohmann::json::array();
    for (const LocalFileEntry& entry : offer.files)
        files.push_back({{"path", entry.relativePath},
                         {"size", entry.size},
                         {"directory", entry.directory},
                         {"top_level", entry.topLevel}});
    nlohmann::json formats = nlohmann::json::array();
    for (const LocalFormatEntry& entry : offer.formats)
        formats.push_back({{"format", entry.format < 0xC000 ? entry.format : 0u},
                           {"name", entry.format < 0xC000 ? std::string() : entry.name},
                           {"size", entry.size}});
    return {{"type", "clipboard_offer"}, {"offer_id", offer.offerId}, {"files", files}, {"formats", formats}};
}

std::size_t Utf16Units(std::wstring_view text) {
    std::size_t units = 0;
    for (const wchar_t c : text)
        units += (static_cast<std::uint32_t>(c) >> 16) != 0 ? 2 : 1;
    return units;
}

bool IsSafeRelativePath(std::wstring_view path) {
    if (path.empty() || path.front() == L'\\' || path.front() == L'/')
        return false;
    // A drive letter's colon, a UNC or device prefix: all start with a separator or hold a colon,
    // which no component may hold.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = path.find(L'\\', start);
        if (!IsSafeComponent(
                path.substr(start, end == std::wstring_view::npos ? std::wstring_view::npos : end - start)))
            return false;
        if (end == std::wstring_view::npos)
            return true;
        start = end + 1;
    }
}

std::optional<RemoteOffer> CheckRemoteOffer(const nlohmann::json& message, const FormatRegistrar& registerFormat,
                                            std::string& reason) {
    const auto id = message.find("offer_id");
    const auto files = message.find("files");
    const auto formats = message.find("formats");
    if (id == message.end() || !id->is_string() || files == message.end() || !files->is_array() ||
        formats == message.end() || !formats->is_array()) {
        reason = "members missing or of the wrong type";
        return std::nullopt;
    }
    if (files->size() > kMaxOfferFiles || formats->size() > kMaxOfferFormats) {
        reason = "too many files or formats";
        return std::nullopt;
    }
    if (files->empty() && formats->empty()) {
        reason = "nothing offered";
        return std::nullopt;
    }
    RemoteOffer offer;
    offer.offerId = id->get<std::string>();
    if (offer.offerId.empty() || offer.offerId.size() > kMaxOfferIdBytes) {
        reason = "an offer id of the wrong length";
        return std::nullopt;
    }
    if (!CheckFileElements(*files, offer.files, reason) ||
        !CheckFormatElements(*formats, registerFormat, offer.formats, reason))
        return std::nullopt;
    return offer;
}

}  // namespace quorv
