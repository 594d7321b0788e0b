#pragma once
// The texts of one language table as the language editor lists them: the sections "menu", each section
// of "settings" and "actions", in the order of the built-in language file, filtered by the page's search,
// two text fields to a line in a list that builds its lines when they come into view.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/framework/draft.h"

namespace lumo {
class ListView;
class Widget;
}  // namespace lumo

namespace quorv::settings {

// One editable text: its JSON pointer in the language table (tokens escaped), its key below the section
// ("theme_label") and its dotted key ("settings.general.theme_label").
struct LanguageEntry {
    std::string path;
    std::string label;
    std::string key;
};

// A header line (title, no entries) or a text line (no title, one or two entries).
struct LanguageRow {
    std::string title;
    std::vector<LanguageEntry> entries;
};

// The lines of language `language` of the Draft's language list, filtered by the search text of the
// Draft ("language_search") and ordered by the page state's "language_order".
std::vector<LanguageRow> LanguageRows(const Page& page, std::size_t language);

// The widget of one line; a text field's edit writes the Draft's language list and posts
// "language_patch".
std::shared_ptr<lumo::Widget> LanguageItem(const std::shared_ptr<Page>& page, std::size_t language,
                                           const LanguageRow& row);

// The list of the texts of a language and the search field's handler, which refilters it in place.
struct LanguageTextList {
    std::shared_ptr<lumo::ListView> view;
    std::function<void(const std::string&)> search;
};
LanguageTextList MakeLanguageTextList(const std::shared_ptr<Page>& page, std::size_t language);

}  // namespace quorv::settings
