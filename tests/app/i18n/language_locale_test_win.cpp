#include <gtest/gtest.h>

#include "app/i18n/language_manager.h"

namespace quorv {
namespace {

TEST(LanguageLocaleWinTest, UserLocaleBecomesALanguageCode) {
    const std::string locale = ReadUserLocaleName();
    ASSERT_FALSE(locale.empty());
    const std::string code = LocaleNameToLanguageCode(locale);
    EXPECT_EQ(code.find('-'), std::string::npos);
    EXPECT_EQ(code.size(), locale.size());
}

}  // namespace
}  // namespace quorv
