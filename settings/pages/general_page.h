#pragma once
// The General page: the feature switches, desktop helpers, power options, language and theme, the text
// recognition method, error reports, start-up options, the configuration file actions and the About block.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildGeneral(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
