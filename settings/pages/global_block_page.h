#pragma once
// The page of the global pause rules (the configuration section "global"): the full-screen switch with
// its exceptions, and the excluded applications.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildGlobalBlock(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
