#pragma once
// The Draft edits of the gesture pages' handlers, and the question before a delete or reset. A handler
// holds the pointers and indices of the build that made it; these helpers write only where that still
// names a list or an element, so a handler of an older build never makes a new element or writes
// through a stale index.

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "settings/framework/draft.h"

namespace lumo {
class Widget;
}

namespace quorv::settings {

// A tap on button asks first: the danger question titled by the text of titleKey, described by that of
// descKey, anchored at the button; onConfirm runs when the user confirms. Nothing when the button of an
// older build is gone.
void ConfirmOnTap(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Widget>& button,
                  const std::string& titleKey, const std::string& descKey, std::function<void()> onConfirm);

// Stores value under key of the object at objectPointer, only when that object exists (false otherwise).
bool WriteMember(nlohmann::json& root, const std::string& objectPointer, const std::string& key, nlohmann::json value);

// The array at pointer (a null there becomes an empty array), or null when the pointer names nothing or
// something else.
nlohmann::json* EditableList(nlohmann::json& root, const std::string& pointer);

}  // namespace quorv::settings
