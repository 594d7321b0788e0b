#include "app/i18n/plural_rules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quorv {
namespace {

TEST(PluralRulesTest, CategoriesOfWholeCountsPerLanguage) {
    using enum PluralCategory;
    const struct {
        const char* language;
        std::uint64_t count;
        PluralCategory category;
    } cases[] = {
        // Russian: one for 1, 21, 101 but not 11; few for 2-4, 22-24 but not 12-14; many for the rest.
        {"ru_RU", 1, One},
        {"ru_RU", 21, One},
        {"ru_RU", 101, One},
        {"ru_RU", 11, Many},
        {"ru_RU", 111, Many},
        {"ru_RU", 2, Few},
        {"ru_RU", 4, Few},
        {"ru_RU", 22, Few},
        {"ru_RU", 104, Few},
        {"ru_RU", 12, Many},
        {"ru_RU", 14, Many},
        {"ru_RU", 112, Many},
        {"ru_RU", 0, Many},
        {"ru_RU", 5, Many},
        {"ru_RU", 25, Many},
        {"ru_RU", 100, Many},
        {"ru", 3, Few},
        // English and German: one for 1 only.
        {"en_US", 1, One},
        {"en_US", 0, Other},
        {"en_US", 2, Other},
        {"en_US", 21, Other},
        {"de_DE", 1, One},
        {"de_DE", 25, Other},
        // Spanish: one for 1; whole millions many.
        {"es_ES", 1, One},
        {"es_ES", 0, Other},
        {"es_ES", 2, Other},
        {"es_ES", 1000000, Many},
        {"es_ES", 2000000, Many},
        {"es_ES", 1000001, Other},
        // French and Brazilian Portuguese: one for 0 and 1; whole millions many.
        {"fr_FR", 0, One},
        {"fr_FR", 1, One},
        {"fr_FR", 2, Other},
        {"fr_FR", 3000000, Many},
        {"pt_BR", 0, One},
        {"pt_BR", 1, One},
        {"pt_BR", 2, Other},
        {"pt_BR", 1000000, Many},
        // Chinese, Japanese and Korean: one form.
        {"zh_CN", 1, Other},
        {"zh_TW", 2, Other},
        {"ja_JP", 1, Other},
        {"ja_JP", 5, Other},
        {"ko_KR", 1, Other},
        {"ko_KR", 21, Other},
        // No code, an unknown one: one form.
        {"", 1, Other},
        {"xx_YY", 1, Other},
        {"r", 1, Other},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PluralCategoryOf(c.language, c.count), c.category) << c.language << " " << c.count;
    }
}

TEST(PluralRulesTest, IdsTryTheCategoryThenThePlainText) {
    EXPECT_EQ(PluralTextIds("a.minutes", "ru_RU", 25), (std::vector<std::string>{"a.minutes_many", "a.minutes"}));
    EXPECT_EQ(PluralTextIds("a.minutes", "ru_RU", 2), (std::vector<std::string>{"a.minutes_few", "a.minutes"}));
    EXPECT_EQ(PluralTextIds("a.minutes", "en_US", 1), (std::vector<std::string>{"a.minutes_one", "a.minutes"}));
    EXPECT_EQ(PluralTextIds("a.minutes", "ja_JP", 1), (std::vector<std::string>{"a.minutes_other", "a.minutes"}));
}

}  // namespace
}  // namespace quorv
