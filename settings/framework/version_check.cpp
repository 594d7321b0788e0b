#include "settings/framework/version_check.h"

#include <exception>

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

}  // namespace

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
