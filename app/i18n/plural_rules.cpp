#include "app/i18n/plural_rules.h"

namespace quorv {
namespace {

std::string_view LanguagePart(std::string_view code) {
    const std::size_t end = code.find_first_of("_-");
    return code.substr(0, end);
}

// Russian (and the other East Slavic rules): 1, 21, 31 … one; 2–4, 22–24 … few; the rest many.
PluralCategory EastSlavic(std::uint64_t n) {
    const std::uint64_t units = n % 10;
    const std::uint64_t tens = n % 100;
    if (units == 1 && tens != 11)
        return PluralCategory::One;
    if (units >= 2 && units <= 4 && (tens < 12 || tens > 14))
        return PluralCategory::Few;
    return PluralCategory::Many;
}

// Spanish, French and Portuguese: whole millions take "many".
bool WholeMillions(std::uint64_t n) {
    return n != 0 && n % 1000000 == 0;
}

}  // namespace

std::string_view PluralCategoryName(PluralCategory category) {
    switch (category) {
        case PluralCategory::One:
            return "one";
        case PluralCategory::Few:
            return "few";
        case PluralCategory::Many:
            return "many";
        case PluralCategory::Other:
            break;
    }
    return "other";
}

PluralCategory PluralCategoryOf(std::string_view languageCode, std::uint64_t n) {
    const std::string_view language = LanguagePart(languageCode);
    if (language == "ru" || language == "uk" || language == "be")
        return EastSlavic(n);
    if (language == "en" || language == "de")
        return n == 1 ? PluralCategory::One : PluralCategory::Other;
    if (language == "es")
        return n == 1 ? PluralCategory::One : WholeMillions(n) ? PluralCategory::Many : PluralCategory::Other;
    if (language == "fr" || language == "pt")
        return n <= 1 ? PluralCategory::One : WholeMillions(n) ? PluralCategory::Many : PluralCategory::Other;
    return PluralCategory::Other;  // zh, ja, ko: one form
}

std::vector<std::string> PluralTextIds(const std::string& id, std::string_view languageCode, std::uint64_t count) {
    const std::string_view name = PluralCategoryName(PluralCategoryOf(languageCode, count));
    return {id + "_" + std::string(name), id};
}

}  // namespace quorv
