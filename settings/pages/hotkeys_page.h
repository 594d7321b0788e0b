#pragma once
// The hotkeys page ("/hotkey_list"): one row per global shortcut (enabled, keys text, action, delete),
// each with the status line of its last registration, reorderable by dragging.

#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildHotkeys(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
