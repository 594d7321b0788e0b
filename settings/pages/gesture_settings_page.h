#pragma once
// The page of the mouse-gesture options (the configuration section "gesture").

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildGestureSettings(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
