#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "app/i18n/language_manager.h"
#include "app/i18n/language_test_support.h"

namespace quorv {
namespace {

using nlohmann::json;

TEST(LanguageLookupTest, FindsOnlyStringLeavesOfWellFormedKeys) {
    const json table = json::parse(R"({
        "settings": {"common": {"close": "Close", "count": 3, "empty": ""}},
        "tips": {"exclude_success": "Excluded {}"},
        "metadata": {"key": "en_US", "name": "English"}
    })");
    struct Case {
        const char* key;
        bool found;
        const char* text;
    };
    const Case cases[] = {
        {"settings.common.close", true, "Close"},
        {"tips.exclude_success", true, "Excluded {}"},
        {"settings.common.empty", true, ""},
        {"metadata.key", true, "en_US"},
        {"settings.common", false, ""},        // a group is not a text
        {"settings.common.count", false, ""},  // nor is a number
        {"settings.common.close.more", false, ""},
        {"settings.common.missing", false, ""},
        {"", false, ""},
        {".settings.common.close", false, ""},
        {"settings.common.close.", false, ""},
        {"settings..common.close", false, ""},
        {"Settings.common.close", false, ""},
    };
    for (const Case& c : cases) {
        std::string text = "untouched";
        EXPECT_EQ(LookupTranslation(table, c.key, text), c.found) << c.key;
        EXPECT_EQ(text, c.found ? std::string(c.text) : std::string("untouched")) << c.key;
    }
    std::string text;
    EXPECT_FALSE(LookupTranslation(json::array({table}), "metadata.key", text));
    EXPECT_FALSE(LookupTranslation(json("text"), "metadata.key", text));
}

TEST(LanguageLookupTest, CodeOfTablesWithMissingOrMalformedMetadataIsEmpty) {
    EXPECT_EQ(LanguageCodeOf(json::parse(R"({"metadata": {"key": "de_DE"}})")), "de_DE");
    for (const char* text : {R"({"metadata": {"name": "x"}})", R"({"metadata": "de_DE"})",
                             R"({"metadata": {"key": 7}})", R"({})", R"([])", R"("de_DE")", "null"}) {
        EXPECT_EQ(LanguageCodeOf(json::parse(text)), "") << text;
    }
}

TEST(LanguageLookupTest, ChoosesTablesByExactCodeThenPrefixThenFallbackThenFirst) {
    const json list = testing::SmallBuiltinList();
    struct Case {
        const char* code;
        const char* expected;
    };
    const Case cases[] = {
        {"zh_CN", "zh_CN"},
        {"zh_TW", "zh_TW"},
        {"zh_HK", "zh_CN"},
        {"zh_MO", "zh_CN"},
        {"zh_SG", "zh_CN"},
        {"zh_Hans_CN", "zh_CN"},
        {"en", "en_US"},
        {"en_GB", "en_US"},
        {"pt_PT", "pt_BR"},
        {"es_MX", "es_ES"},
        {"de_DE", "de_DE"},
        {"ru", "ru_RU"},
        // Another language, a code differing only in case and an empty prefix take the fallback code.
        {"it_IT", "en_US"},
        {"EN_us", "en_US"},
        {"_x", "en_US"},
        {"", "en_US"},
    };
    for (const Case& c : cases) {
        const json* table = FindLanguageTableIn(list, c.code);
        ASSERT_NE(table, nullptr) << c.code;
        EXPECT_EQ(LanguageCodeOf(*table), c.expected) << c.code;
    }

    const json withoutFallback = json::array({testing::SmallTable("fr_FR", "Français", "Fermer", "Exclu {}"),
                                              testing::SmallTable("de_DE", "Deutsch", "Schließen", "x")});
    EXPECT_EQ(LanguageCodeOf(*FindLanguageTableIn(withoutFallback, "it_IT")), "fr_FR");

    // Hand-edited tables with a malformed code are passed over, but the last resort still takes the
    // first element whatever it holds.
    const json malformed =
        json::parse(R"([{"metadata": "en_US"}, {"metadata": {"key": 5}}, {"metadata": {"key": "ko_KR"}}])");
    EXPECT_EQ(LanguageCodeOf(*FindLanguageTableIn(malformed, "ko_KR")), "ko_KR");
    EXPECT_EQ(*FindLanguageTableIn(malformed, "en_US"), malformed[0]);  // no exact, prefix or fallback match
    EXPECT_EQ(*FindLanguageTableIn(json::parse(R"([1, 2])"), "en_US"), json(1));

    EXPECT_EQ(FindLanguageTableIn(json::array(), "en_US"), nullptr);
    EXPECT_EQ(FindLanguageTableIn(json::object(), "en_US"), nullptr);
    EXPECT_EQ(FindLanguageTableIn(json(), "en_US"), nullptr);
}

TEST(LanguageLookupTest, LocaleNamesBecomeCodesAndPlaceholdersAreFilled) {
    EXPECT_EQ(LocaleNameToLanguageCode("zh-HK"), "zh_HK");
    EXPECT_EQ(LocaleNameToLanguageCode("zh-Hans-CN"), "zh_Hans_CN");
    EXPECT_EQ(LocaleNameToLanguageCode("en"), "en");

    EXPECT_EQ(FillTextPlaceholder("Excluded {}", "notepad.exe"), "Excluded notepad.exe");
    EXPECT_EQ(FillTextPlaceholder("{} を除外しました", "a{}b"), "a{}b を除外しました");
    EXPECT_EQ(FillTextPlaceholder("{} and {}", "x"), "x and {}");
    EXPECT_EQ(FillTextPlaceholder("No placeholder", "x"), "No placeholder");
}

}  // namespace
}  // namespace quorv
