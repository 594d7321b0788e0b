#include "settings/framework/draft_edits.h"

#include <algorithm>

#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"

namespace quorv::settings {
namespace {

// pointer is the JSON pointer of these values; it is extended for the members and restored on return.
void Collect(const nlohmann::json& before, const nlohmann::json& after, std::string& pointer,
             std::vector<DraftEdit>& edits) {
    if (before.type() != after.type()) {
        edits.push_back({pointer, after});
    } else if (after.is_object()) {
        // Members are kept in key order: two objects with the same members list them alike.
        const bool sameMembers = before.size() == after.size() &&
                                 std::equal(before.items().begin(), before.items().end(), after.items().begin(),
                                            [](const auto& a, const auto& b) { return a.key() == b.key(); });
        if (!sameMembers) {
            edits.push_back({pointer, after});
            return;
        }
        const std::size_t length = pointer.size();
        auto old = before.begin();
        for (auto it = after.begin(); it != after.end(); ++it, ++old) {
            pointer += '/';
            pointer += EscapePointerToken(it.key());
            Collect(*old, *it, pointer, edits);
            pointer.resize(length);
        }
    } else if (after.is_array()) {
        if (before.size() != after.size()) {
            edits.push_back({pointer, after});
            return;
        }
        const std::size_t length = pointer.size();
        for (std::size_t i = 0; i < after.size(); ++i) {
            pointer += '/';
            pointer += std::to_string(i);
            Collect(before[i], after[i], pointer, edits);
            pointer.resize(length);
        }
    } else if (before != after) {
        edits.push_back({pointer, after});
    }
}

}  // namespace

std::vector<DraftEdit> DraftEditsBetween(const nlohmann::json& before, const nlohmann::json& after) {
    std::vector<DraftEdit> edits;
    std::string pointer;
    Collect(before, after, pointer, edits);
    return edits;
}

bool ApplyDraftEdits(nlohmann::json& config, const std::vector<DraftEdit>& edits) {
    bool all = true;
    for (const DraftEdit& edit : edits)
        all = WriteAt(config, edit.pointer, edit.value) && all;
    return all;
}

}  // namespace quorv::settings
