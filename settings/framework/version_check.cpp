#include "settings/framework/version_check.h"

#include <algorithm>
#include <exception>
#include <optional>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// The numbers of a dotted version text; none unless every part is 1 to 9 decimal digits.
std::optional<std::vector<long>> VersionNumbers(std::string_view text) {
    std::vector<long> numbers;
    std::size_t start = 0;
    while (true) {
        const std::size_t dot = text.find('.', start);
        const std::string_view part = text.substr(start, dot == std::string_view::npos ? dot : dot - start);
        if (part.empty() || part.size() > 9)
            return std::nullopt;
        long value = 0;
        for (const char c : part) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        numbers.push_back(value);
        if (dot == std::string_view::npos)
            return numbers;
        start = dot + 1;
    }
}

}  // namespace

bool IsNewerVersion(std::string_view candidate, std::string_view running) {
    const auto next = VersionNumbers(candidate);
    const auto now = VersionNumbers(running);
    if (!next || !now)
        return false;
    for (std::size_t i = 0; i < std::max(next->size(), now->size()); ++i) {
        const long a = i < next->size() ? (*next)[i] : 0;
        const long b = i < now->size() ? (*now)[i] : 0;
        if (a != b)
            return a > b;
    }
    return false;
}

nlohmann::json VersionCheckUrl() {
    return "";
}

bool IsHttpUrl(std::string_view text) {
    return StartsWithIgnoringCase(text, "https://") || StartsWithIgnoringCase(text, "http://");
}

nlohmann::json VersionReply(const std::optional<nlohmann::json>& answer) {
    nlohmann::json reply = {{"type", kRemoteVersionInfo}};
    if (answer && answer->is_object() && answer->contains("version") && (*answer)["version"].is_string()) {
        reply["version"] = (*answer)["version"];
        const auto notes = answer->find("notes");
        reply["notes"] = notes != answer->end() && notes->is_string() ? *notes : nlohmann::json(kNoReleaseNotes);
    } else {
        reply["error"] = kVersionCheckFailed;
    }
    return reply;
}

nlohmann::json LocalVersionReply() {
    return {{"type", "version_info"}, {"version", kLocalVersion}};
}

nlohmann::json FetchVersionReply(const std::string& url, const HttpGetFunction& get) {
    if (url.empty())
        return VersionReply(std::nullopt);
    try {
        return VersionReply(get(url));
    } catch (const std::exception& e) {
        LogFormat("[Settings] Version check failed: {}", e.what());
    } catch (...) {
        Log("[Settings] Version check failed");
    }
    return VersionReply(std::nullopt);
}

}  // namespace quorv::settings
