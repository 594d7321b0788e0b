#include "app/config/config_patch.h"

#include <string>
#include <vector>

#include "app/config/config_manager.h"

namespace quorv {

using nlohmann::json;

namespace {

const json* SectionOf(const json& document, const std::string& section) {
    if (!document.is_object()) {
        return nullptr;
    }
    const auto it = document.find(section);
    return it == document.end() ? nullptr : &*it;
}

bool SameSection(const json* a, const json* b) {
    return a == nullptr || b == nullptr ? a == b : *a == *b;
}

// The sections of a merged patch that the merge changed.
ConfigSections ChangedSections(const json& patch, const json& before, const json& after) {
    ConfigSections changed;
    for (const auto& [section, value] : patch.items()) {
        if (!SameSection(SectionOf(before, section), SectionOf(after, section))) {
            changed.push_back(section);
        }
    }
    return changed;
}

}  // namespace

json MakeConfigPatch(std::string_view path, const json& value) {
    if (path.empty()) {
        return value.is_object() ? value : json::object();
    }
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (;;) {
        const size_t dot = path.find('.', start);
        parts.push_back(path.substr(start, dot == std::string_view::npos ? path.npos : dot - start));
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    json patch = value;
    for (auto it = parts.rbegin(); it != parts.rend(); ++it) {
        if (it->empty()) {
            return json::object();
        }
        json wrapped = json::object();
        wrapped[std::string(*it)] = std::move(patch);
        patch = std::move(wrapped);
    }
    return patch;
}

void ApplyConfigToServices(const ConfigManager& config, const json& patch) {
    if (!patch.is_object()) {
        return;
    }
    ConfigSections sections;
    for (const auto& [section, value] : patch.items())
        sections.push_back(section);
    config.NotifySectionsChanged(std::move(sections));
}

bool UpdateConfig(ConfigManager& config, const json& patch) {
    const ConfigManager::Snapshot before = config.GetSnapshot();
    if (!config.Merge(patch)) {
        return false;
    }
    const bool saved = config.Save();
    ConfigSections changed = ChangedSections(patch, *before, *config.GetSnapshot());
    if (!changed.empty())
        config.NotifySectionsChanged(std::move(changed));
    return saved;
}

void ApplyCurrentConfig(const ConfigManager& config) {
    ApplyConfigToServices(config, config.GetConfig());
}

}  // namespace quorv
