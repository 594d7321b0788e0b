#pragma once
// Reordering of list rows: a row of a JSON array of the Draft dragged by its handle onto another row of
// the same list, or moved with Ctrl+Up and Ctrl+Down, moves the element in the array; then the host is
// asked to save and rebuild.

#include <cstddef>
#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace quorv::settings {

// The drag payload of a sortable row: its array and its index when built.
struct SortableItem {
    std::string listPath;
    std::size_t index = 0;
};

// What the row's callbacks hold.
struct SortTarget {
    std::shared_ptr<Draft> draft;
    PostFunction post;
    std::string listPath;
};

// Moves the element at from to index to of the array at the target's path (taken out, then inserted into
// the shortened array) and posts "draft_changed", then "refresh_native". Nothing for equal or
// out-of-range indices.
void ReorderDraftList(const SortTarget& target, std::size_t from, std::size_t to);

}  // namespace quorv::settings
