#pragma once
// What an edit of the Draft's configuration changed, as a list of replaced values: the page's thread finds
// them by comparing the Draft with the host's copy, the host writes them into its own.

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// The value now at a JSON pointer of the configuration.
struct DraftEdit {
    std::string pointer;
    nlohmann::json value;

    bool operator==(const DraftEdit&) const = default;
};

// The edits that turn before into after, each at the deepest value that changed: two objects with the same
// members and two arrays of the same length are compared member by member; any other difference (a value of
// another type, a member added or removed, a list grown or shrunk) replaces the value as a whole. Equal
// documents give none. A number that changed between whole and fractional counts as changed.
std::vector<DraftEdit> DraftEditsBetween(const nlohmann::json& before, const nlohmann::json& after);

// Writes every edit into config in order (through WriteAt: a pointer that cannot be written is logged and
// skipped). False when one was skipped.
bool ApplyDraftEdits(nlohmann::json& config, const std::vector<DraftEdit>& edits);

}  // namespace quorv::settings
