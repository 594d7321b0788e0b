#pragma once
// The action library page ("/actions"): one card per action group with draggable action cards, search,
// add and delete; "/actions/<index>" shows the action editor of that action as the whole page.

#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The script a new action starts with.
inline constexpr const char* kNewActionScript = "quorv.keyboard.send('Ctrl+C')";

void BuildActions(const Page& page, const std::shared_ptr<lumo::Column>& column);

// The first of "new_action", "new_action_1", "new_action_2", ... that no action of the list is named.
std::string FreeActionName(const nlohmann::json& actions);

}  // namespace quorv::settings
