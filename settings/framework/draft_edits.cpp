#include "settings/framework/draft_edits.h"

#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"

namespace quorv::settings {
namespace {

bool SameMembers(const nlohmann::json& a, const nlohmann::json& b) {
    if (a.size() != b.size())
        return false;
    for (const auto& [key, value] : b.items()) {
        if (!a.contains(key))
            return false;
    }
    return true;
}

void Collect(const nlohmann::json& before, const nlohmann::json& after, const std::string& pointer,
             std::vector<DraftEdit>& edits) {
    if (before.type() != after.type()) {
        edits.push_back({pointer, after});
    } else if (after.is_object()) {
        if (!SameMembers(before, after)) {
            edits.push_back({pointer, after});
            return;
        }
        for (const auto& [key, value] : after.items())
            Collect(before.find(key).value(), value, pointer + "/" + EscapePointerToken(key), edits);
    } else if (after.is_array()) {
        if (before.size() != after.size()) {
            edits.push_back({pointer, after});
            return;
        }
        for (std::size_t i = 0; i < after.size(); ++i)
            Collect(before[i], after[i], pointer + "/" + std::to_string(i), edits);
    } else if (before != after) {
        edits.push_back({pointer, after});
    }
}

}  // namespace

std::vector<DraftEdit> DraftEditsBetween(const nlohmann::json& before, const nlohmann::json& after) {
    std::vector<DraftEdit> edits;
    Collect(before, after, "", edits);
    return edits;
}

bool ApplyDraftEdits(nlohmann::json& config, const std::vector<DraftEdit>& edits) {
    bool all = true;
    for (const DraftEdit& edit : edits)
        all = WriteAt(config, edit.pointer, edit.value) && all;
    return all;
}

}  // namespace quorv::settings
