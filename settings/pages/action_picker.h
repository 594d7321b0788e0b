#pragma once
// The action picker shared by every page that binds something to an action (Page::ActionPicker and
// Page::ActionLabel are defined with it), and the titles and grouping of the action library.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"

namespace lumo {
class Widget;
}

namespace quorv::settings {

// The title of an action group: "custom" and the empty name share the custom title, the built-in groups
// have their own, any other name is shown as it is.
std::string ActionGroupLabel(const Page& page, const std::string& group);

// The group an action is listed under: its "group" text, "custom" when absent or empty.
std::string ActionGroupOf(const nlohmann::json& action);

// The actions of the list by group: groups in the order of their first action, each with the indices of
// its actions in list order. A value that is not an array has no groups.
struct ActionGroup {
    std::string name;
    std::vector<std::size_t> indices;
};
std::vector<ActionGroup> GroupActions(const nlohmann::json& actions);

// True when the lower-cased query (an ASCII lower-casing) is part of text, which is lower-case already.
bool ActionSearchMatches(const std::string& text, const std::string& loweredQuery);

// A tap, or a key-down of Enter or Space, on widget runs activate; other keys go on to the widgets around it
// (Escape to the popover or dialog it is in, Tab to the focus move).
void SetActivation(lumo::Widget& widget, std::function<void()> activate);

}  // namespace quorv::settings
