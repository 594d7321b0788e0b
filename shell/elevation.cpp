#include "shell/elevation.h"
#include "app/config/config_keys.h"
#include "app/config/config_sections.h"

#include <algorithm>
#include <fstream>

#include <nlohmann/json.hpp>

namespace quorv {

bool ReadElevationSetting(const std::filesystem::path& dataFolder) {
    try {
        std::ifstream file(dataFolder / kConfigFileName, std::ios::binary);
        if (!file) {
            return false;
        }
        const nlohmann::json config = nlohmann::json::parse(file);
        if (!config.is_object()) {
            return false;
        }
        const auto general = config.find(kGeneralSection);
        if (general == config.end() || !general->is_object()) {
            return false;
        }
        const auto value = general->find(kStartupAdminKey);
        if (value == general->end()) {
            return false;
        }
        return value->get<bool>();
    } catch (...) {
        return false;
    }
}

bool HasElevatedRelaunchMarker(std::wstring_view commandLine) {
    // Arguments are separated by blanks outside double quotes; a quoted argument is never the marker.
    std::size_t i = 0;
    while (i < commandLine.size()) {
        while (i < commandLine.size() && (commandLine[i] == L' ' || commandLine[i] == L'\t')) {
            ++i;
        }
        const std::size_t start = i;
        bool quoted = false;
        while (i < commandLine.size() && (quoted || (commandLine[i] != L' ' && commandLine[i] != L'\t'))) {
            if (commandLine[i] == L'"') {
                quoted = !quoted;
            }
            ++i;
        }
        if (commandLine.substr(start, i - start) == kElevatedRelaunchMarker) {
            return true;
        }
    }
    return false;
}

std::wstring MakeElevatedRelaunchParameters(std::wstring_view commandLine) {
    std::wstring parameters(commandLine);
    // An unclosed quote would swallow the marker into the last argument: close it first, counting
    // quotes the way HasElevatedRelaunchMarker reads them.
    const auto quotes = std::count(parameters.begin(), parameters.end(), L'"');
    if (quotes % 2 != 0) {
        parameters.push_back(L'"');
    }
    if (!parameters.empty()) {
        parameters.push_back(L' ');
    }
    parameters.append(kElevatedRelaunchMarker);
    return parameters;
}

bool ShouldRelaunchElevated(bool elevated, bool settingAsks, bool isRelaunchedCopy) {
    return !elevated && settingAsks && !isRelaunchedCopy;
}

}  // namespace quorv
