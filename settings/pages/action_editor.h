#pragma once
// The action editor: the ID, group and Lua script of the action the Draft holds open, with Run, Cancel
// and Confirm. Its whole state lives in the Draft, so every rebuild shows the same editor.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Widget;
}

namespace quorv::settings {

// The editor panel for Draft::editAction; registers the "action_run" listener of the Draft.
std::shared_ptr<lumo::Widget> BuildActionEditor(const Page& page);

}  // namespace quorv::settings
