#pragma once
// The Draft edits of the gesture pages' handlers. A handler holds the pointers and indices of the build
// that made it; these helpers write only where that still names a list or an element, so a handler of
// an older build never makes a new element or writes through a stale index.

#include <string>

#include <nlohmann/json.hpp>

namespace quorv::settings {

// Stores value under key of the object at objectPointer, only when that object exists (false otherwise).
bool WriteMember(nlohmann::json& root, const std::string& objectPointer, const std::string& key, nlohmann::json value);

// The array at pointer (a null there becomes an empty array), or null when the pointer names nothing or
// something else.
nlohmann::json* EditableList(nlohmann::json& root, const std::string& pointer);

}  // namespace quorv::settings
