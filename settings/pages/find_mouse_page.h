#pragma once
// The page of the pointer spotlight (the configuration section "find_mouse"): its switch, its two
// triggers and its look.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildFindMouse(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
