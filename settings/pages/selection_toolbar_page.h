#pragma once
// The page of the toolbar over selected text (the configuration section "selection_toolbar"): its
// switches, a live preview, and the ordered list of its buttons, each with an on/off check, an icon from
// the toolbar's icon set and an action.

#include <cstddef>
#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The button of a freshly added row.
inline constexpr const char* kNewToolbarIcon = "zap";
inline constexpr const char* kNewToolbarAction = "copy";

// Moves button from to index to (its final index); nothing for equal or out-of-range indices. Posts
// "draft_changed", then "refresh_native".
void MoveToolbarButton(const Page& page, std::size_t from, std::size_t to);

void BuildSelectionToolbar(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
