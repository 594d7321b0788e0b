#pragma once
// The gesture rule pages: "/match_global" (the rules for every window) and "/match_custom" (application
// rule groups, listed on the left, the selected one edited on the right). Deeper paths get the generic
// field editor.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildGestureRules(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
