#pragma once
// The language editor: the list of language tables (select, clone, delete, drag to reorder, reset to the
// built-in tables), the name and identifier of the selected language and its texts.

#include <cstddef>
#include <memory>

#include "settings/framework/draft.h"

namespace lumo {
class Column;
}

namespace quorv::settings {

// The drag payload of a language row.
struct LanguageDrag {
    std::size_t index = 0;
};

void BuildLanguage(const Page& page, const std::shared_ptr<lumo::Column>& column);

}  // namespace quorv::settings
