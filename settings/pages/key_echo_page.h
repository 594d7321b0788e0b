#pragma once
// The page of the on-screen key echo (the configuration section "key_echo"), with the screen miniature
// in which the user places the echo.

#include <memory>
#include <string>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The echo's anchor name of a column and a row of the screen's thirds: "top_", "middle_" or "bottom_"
// (row 0, 1, any other) followed by "left", "center" or "right" (column 0, 1, any other).
std::string AnchorName(int column, int row);

void BuildKeyEcho(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
