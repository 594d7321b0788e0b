#pragma once
// Plural categories of whole counts per language, as the common plural rules (one, few, many, other) give
// them for the shipped languages, and the text ids a counted text is looked up under: "<id>_<category>"
// first, then "<id>" itself, so a table that carries only the plain text keeps working.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quorv {

enum class PluralCategory { One, Few, Many, Other };

// The category's name as it ends a text id: "one", "few", "many", "other".
std::string_view PluralCategoryName(PluralCategory category);

// The category of a whole count in the language of `languageCode` ("ru_RU", "ja", "pt_BR"); only the
// language part before "_" or "-" counts. Languages without rules here have "other" only.
PluralCategory PluralCategoryOf(std::string_view languageCode, std::uint64_t count);

// The ids to try for `id` counted `count` times, most specific first: "<id>_<category>", then "<id>".
std::vector<std::string> PluralTextIds(const std::string& id, std::string_view languageCode, std::uint64_t count);

}  // namespace quorv
