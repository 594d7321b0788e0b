#pragma once
// The pages of the gesture shapes ("gesture_list"): "/gesture_list" shows every shape as a card with its
// picture, an editable name and a delete button; a deeper path ("/gesture_list/3") shows a drawing canvas
// for that shape above its generic field editor.

#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

void BuildGestures(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
