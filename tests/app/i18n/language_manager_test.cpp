#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/temp_folder.h"
#include "app/i18n/language_manager.h"
#include "app/i18n/language_test_support.h"
#include "app/resources/resource_manager.h"
#include "app/util/file_ops.h"
#include "app/util/json_file.h"
#include "tests/app/util/refusing_file_ops.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::ActiveCode;
using testing::TempFolder;

std::string HongKongLocale() {
    return "zh-HK";
}
std::string GermanLocale() {
    return "de-DE";
}
std::string UnreadableLocale() {
    return "";
}

class LanguageManagerTest : public ::testing::Test {
protected:
    LanguageManagerTest() : builtin_(resources_, testing::SmallBuiltinList()) {}

    json ReadList() const { return json::parse(TempFolder::ReadFile(File())); }
    std::filesystem::path File() const { return folder_ / kLanguageFileName; }
    void WriteList(const json& list) const { TempFolder::WriteFile(File(), list.dump(4)); }

    TempFolder folder_;
    ResourceManager resources_;
    testing::ScopedBuiltinLanguages builtin_;
    ConfigManager config_;
    testing::ScopedConfiguredLanguage configured_{config_, "auto"};
    testing::RefusingFileOps files_;
    LanguageManager languages_{resources_, ConfiguredLanguageOf(config_), files_};
};

TEST_F(LanguageManagerTest, FirstStartWritesTheBuiltinListUnchanged) {
    const std::string bytes = testing::SmallBuiltinList().dump(4);
    languages_.SetLocaleReader(&GermanLocale);
    languages_.Load(folder_.path() / "data");

    EXPECT_EQ(TempFolder::ReadFile(folder_ / "data" / kLanguageFileName), bytes);
    EXPECT_EQ(languages_.LanguageList(), testing::SmallBuiltinList());
    EXPECT_EQ(ActiveCode(languages_), "de_DE");
    EXPECT_EQ(languages_.Translate("settings.common.close", "fallback"), "Schließen");
}

TEST_F(LanguageManagerTest, AutoFollowsTheUserLocale) {
    struct Case {
        LanguageManager::LocaleReader reader;
        const char* expected;
    };
    for (const Case& c :
         {Case{&HongKongLocale, "zh_CN"}, Case{&GermanLocale, "de_DE"}, Case{&UnreadableLocale, "en_US"}}) {
        LanguageManager languages(resources_, ConfiguredLanguageOf(config_));
        languages.SetLocaleReader(c.reader);
        languages.Load(folder_.path());
        EXPECT_EQ(ActiveCode(languages), c.expected);
    }
}

TEST_F(LanguageManagerTest, ConfiguredLanguageWinsAndMalformedSettingsFallBack) {
    languages_.SetLocaleReader(&GermanLocale);
    {
        testing::ScopedConfiguredLanguage configured(config_, "ja_JP");
        languages_.Load(folder_.path());
        EXPECT_EQ(ActiveCode(languages_), "ja_JP");
    }
    // A number where the language code belongs is logged and the locale is followed.
    testing::ScopedConfiguredLanguage configured(config_, 42);
    LanguageManager languages(resources_, ConfiguredLanguageOf(config_));
    languages.SetLocaleReader(&GermanLocale);
    ASSERT_NO_THROW(languages.Load(folder_.path()));
    EXPECT_EQ(ActiveCode(languages), "de_DE");
}

TEST_F(LanguageManagerTest, CompletionAppendsMissingTablesAndKeepsTheUsersTexts) {
    json user = testing::SmallBuiltinList();
    user.erase(7);  // ja_JP
    user[1]["settings"]["common"]["close"] = "Shut";
    user[1]["tips"].erase("exclude_success");
    json copy = user[6];
    copy["metadata"] = {{"key", "de_CH"}, {"name", "Schweizerdeutsch"}};
    user.push_back(copy);
    WriteList(user);

    languages_.Load(folder_.path());

    const json written = ReadList();
    EXPECT_EQ(written, languages_.LanguageList());
    ASSERT_EQ(written.size(), 11u);
    EXPECT_EQ(LanguageCodeOf(written[9]), "de_CH");   // the user's own table stays, in place
    EXPECT_EQ(LanguageCodeOf(written[10]), "ja_JP");  // the missing one is appended
    EXPECT_EQ(written[10], testing::SmallBuiltinList()[7]);
    EXPECT_EQ(written[1]["settings"]["common"]["close"], "Shut");
    EXPECT_EQ(written[1]["tips"]["exclude_success"], "Excluded {}");
    EXPECT_FALSE(std::filesystem::exists(BackupPath(File())));
    EXPECT_EQ(folder_.Listing(), std::string(kLanguageFileName) + " ");
}

TEST_F(LanguageManagerTest, CompletionLeftForLaterRunsOnceAndReappliesTheLanguage) {
    json user = testing::SmallBuiltinList();
    user.erase(7);  // ja_JP
    user[1]["tips"].erase("exclude_success");
    WriteList(user);
    const std::string before = TempFolder::ReadFile(File());
    testing::ScopedConfiguredLanguage english(config_, "en_US");

    languages_.Load(folder_.path(), LanguageMerge::Later);
    EXPECT_EQ(languages_.LanguageList(), user);
    EXPECT_EQ(TempFolder::ReadFile(File()), before);
    // Before the completion runs, a missing text comes from the built-in table of the same code.
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "fallback"), "Excluded {}");

    EXPECT_TRUE(languages_.CompletePendingMerge());
    EXPECT_EQ(languages_.LanguageList().size(), 10u);
    EXPECT_EQ(ReadList(), languages_.LanguageList());
    EXPECT_EQ(languages_.ActiveTable()["tips"]["exclude_success"], "Excluded {}");
    EXPECT_EQ(ActiveCode(languages_), "en_US");
    EXPECT_FALSE(languages_.CompletePendingMerge());

    // A first start writes the built-in bytes: nothing is left to complete.
    TempFolder fresh;
    LanguageManager languages(resources_, ConfiguredLanguageOf(config_));
    languages.Load(fresh.path(), LanguageMerge::Later);
    EXPECT_FALSE(languages.CompletePendingMerge());
    EXPECT_EQ(languages.LanguageList(), testing::SmallBuiltinList());
}

TEST_F(LanguageManagerTest, ActiveTableIsTheListsOwnTable) {
    languages_.SetLocaleReader(&GermanLocale);
    languages_.Load(folder_.path());
    const LanguageManager::Table list = languages_.LanguageListSnapshot();
    ASSERT_TRUE(list && list->size() == 10u);
    EXPECT_EQ(languages_.ActiveTableSnapshot().get(), &(*list)[6]);
}

TEST_F(LanguageManagerTest, CompleteListIsNotRewritten) {
    const std::string bytes = testing::SmallBuiltinList().dump(2);
    TempFolder::WriteFile(File(), bytes);
    languages_.Load(folder_.path());
    EXPECT_FALSE(languages_.MergeBuiltinLanguages());
    EXPECT_EQ(TempFolder::ReadFile(File()), bytes);
}

TEST_F(LanguageManagerTest, UnusableFilesAreKeptAsideAndReplacedByTheBuiltinList) {
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    for (const std::string& bytes :
         std::vector<std::string>{R"({"metadata": {"key": "en_US"}})", "[{]", "", "[1,]", "\xE9", deep}) {
        TempFolder folder;
        const std::filesystem::path file = folder / kLanguageFileName;
        TempFolder::WriteFile(file, bytes);
        LanguageManager languages(resources_, ConfiguredLanguageOf(config_));
        languages.SetLocaleReader(&GermanLocale);
        languages.Load(folder.path());
        EXPECT_EQ(languages.LanguageList(), testing::SmallBuiltinList()) << bytes.substr(0, 20);
        EXPECT_EQ(ActiveCode(languages), "de_DE") << bytes.substr(0, 20);
        EXPECT_EQ(json::parse(TempFolder::ReadFile(file)), testing::SmallBuiltinList()) << bytes.substr(0, 20);
        int kept = 0;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (name.rfind(std::string(kLanguageFileName) + ".broken-", 0) == 0) {
                ++kept;
                EXPECT_EQ(TempFolder::ReadFile(entry.path()), bytes);
            }
        }
        EXPECT_EQ(kept, 1) << bytes.substr(0, 20);
    }
    // An empty list holds nothing to keep: it is completed in place.
    TempFolder::WriteFile(File(), "[]");
    languages_.Load(folder_.path());
    EXPECT_EQ(languages_.LanguageList(), testing::SmallBuiltinList());
    EXPECT_EQ(folder_.Listing(), std::string(kLanguageFileName) + " ");
}

TEST_F(LanguageManagerTest, MalformedMetadataInAUserTableDoesNotStopLoading) {
    json user = testing::SmallBuiltinList();
    user.insert(user.begin(), json::parse(R"({"metadata": "de_DE", "settings": {}})"));
    user.insert(user.begin(), json::parse(R"({"metadata": {"key": ["de_DE"]}})"));
    WriteList(user);
    languages_.SetLocaleReader(&GermanLocale);
    ASSERT_NO_THROW(languages_.Load(folder_.path()));
    EXPECT_EQ(ActiveCode(languages_), "de_DE");
    EXPECT_EQ(languages_.LanguageList().size(), 12u);
}

TEST_F(LanguageManagerTest, TranslateFallsBackToTheBuiltinTableOfTheSameCodeOnly) {
    json user = testing::SmallBuiltinList();
    user[1]["tips"].erase("exclude_success");
    user[6]["tips"].erase("exclude_success");
    WriteList(user);
    // The built-in German table lacks the text too: the caller's text must show, not the English one.
    json builtin = testing::SmallBuiltinList();
    builtin[6]["tips"].erase("exclude_success");
    testing::ScopedBuiltinLanguages withoutGerman(resources_, builtin);

    testing::ScopedConfiguredLanguage configured(config_, "en_US");
    languages_.Load(folder_.path());
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "fallback"), "Excluded {}");

    // The completion put the text into the user's English table; drop it again in memory to see the
    // lookup-time fallback of the same language.
    user = languages_.LanguageList();
    user[1]["tips"].erase("exclude_success");
    {
        testing::ScopedConfiguredLanguage german(config_, "en_US");
        ASSERT_TRUE(languages_.SaveLanguageList(user));
    }
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "fallback"), "Excluded {}");
    EXPECT_EQ(FillTextPlaceholder(languages_.Translate("tips.exclude_success", "x"), "app.exe"), "Excluded app.exe");

    languages_.ApplyLanguage("de_DE");
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "Excluded {}!"), "Excluded {}!");
    EXPECT_EQ(languages_.Translate("telemetry.title", "caller"), "caller");
    EXPECT_EQ(languages_.Translate("settings.common", "caller"), "caller");
    EXPECT_EQ(languages_.Translate("settings..close", "caller"), "caller");
    EXPECT_EQ(languages_.Translate("", "caller"), "caller");
    EXPECT_EQ(languages_.Translate("settings.common.close", "caller"), "Schließen");
}

TEST_F(LanguageManagerTest, MissingTextsAreServedFromOneReadingOfTheBuiltinList) {
    json user = testing::SmallBuiltinList();
    user[6]["tips"].erase("exclude_success");
    user[6]["settings"]["common"].erase("close");
    WriteList(user);
    languages_.SetLocaleReader(&GermanLocale);
    languages_.Load(folder_.path(), LanguageMerge::Later);  // the user's German table keeps its gaps
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "fallback"), "Ausgeschlossen {}");

    // Bytes that no longer parse in place of the built-in list: the texts still come from the first
    // reading, so no miss reads the list again.
    testing::ScopedBuiltinLanguages unreadable(resources_, std::string("[{"));
    EXPECT_EQ(languages_.Translate("settings.common.close", "fallback"), "Schließen");
    EXPECT_EQ(languages_.Translate("tips.exclude_success", "fallback"), "Ausgeschlossen {}");
    EXPECT_EQ(languages_.Translate("gesture.circle", "circle"), "circle");
    languages_.ApplyLanguage("en_US");
    EXPECT_EQ(languages_.Translate("gesture.circle", "circle"), "circle");
    EXPECT_EQ(languages_.Translate("settings.common.close", "fallback"), "Close");
}

TEST_F(LanguageManagerTest, WithoutABuiltinListEveryTextIsTheFallback) {
    testing::ScopedBuiltinLanguages broken(resources_, std::string("[{"));
    languages_.Load(folder_.path());
    EXPECT_EQ(TempFolder::ReadFile(File()), "[{");  // written as it is; the list stays unusable
    EXPECT_TRUE(languages_.ActiveTable().is_null());
    EXPECT_EQ(languages_.Translate("settings.common.close", "Close"), "Close");
    EXPECT_EQ(LoadBuiltinLanguageTable(resources_), json::object());
}

TEST_F(LanguageManagerTest, SaveWritesTakesOverAndReapplies) {
    languages_.Load(folder_.path());
    json edited = languages_.LanguageList();
    edited[1]["settings"]["common"]["close"] = "Dismiss";
    std::swap(edited[0], edited[1]);

    EXPECT_TRUE(languages_.SaveLanguageList(edited));
    EXPECT_EQ(ReadList(), edited);
    EXPECT_EQ(languages_.LanguageList(), edited);
    EXPECT_EQ(languages_.Translate("settings.common.close", "x"), "Dismiss");

    EXPECT_FALSE(languages_.SaveLanguageList(json::object({{"metadata", {{"key", "en_US"}}}})));
    EXPECT_EQ(languages_.LanguageList(), edited);
}

TEST_F(LanguageManagerTest, FailedReplacementKeepsTheUsersFileAndList) {
    json user = testing::SmallBuiltinList();
    user[1]["settings"]["common"]["close"] = "Shut";
    WriteList(user);
    const std::string before = TempFolder::ReadFile(File());
    languages_.Load(folder_.path());

    files_.refusing = true;
    json edited = user;
    edited[1]["settings"]["common"]["close"] = "Dismiss";
    EXPECT_FALSE(languages_.SaveLanguageList(edited));
    EXPECT_EQ(TempFolder::ReadFile(File()), before);
    EXPECT_EQ(languages_.LanguageList(), user);
    EXPECT_EQ(folder_.Listing(), std::string(kLanguageFileName) + " ");  // no temporary file left

    user.erase(9);
    WriteList(user);
    LanguageManager languages(resources_, ConfiguredLanguageOf(config_), files_);
    languages.Load(folder_.path());  // completion fails to write: the file stays, the list is complete
    EXPECT_EQ(ReadList(), user);
    EXPECT_EQ(languages.LanguageList().size(), 10u);
    EXPECT_EQ(folder_.Listing(), std::string(kLanguageFileName) + " ");
}

TEST_F(LanguageManagerTest, ListLeftAtItsBackupNameIsRestored) {
    json user = testing::SmallBuiltinList();
    user[1]["settings"]["common"]["close"] = "Shut";
    TempFolder::WriteFile(BackupPath(File()), user.dump());
    languages_.Load(folder_.path());
    EXPECT_EQ(ReadList(), user);
    EXPECT_FALSE(std::filesystem::exists(BackupPath(File())));
}

TEST_F(LanguageManagerTest, TwoManagersWithResourcesOfTheirOwnAnswerIndependently) {
    json renamed = testing::SmallBuiltinList();
    renamed[6]["settings"]["common"]["close"] = "Zumachen";
    ResourceManager otherResources;
    testing::ScopedBuiltinLanguages otherBuiltin(otherResources, renamed);
    TempFolder otherFolder;
    LanguageManager other(otherResources);
    other.SetLocaleReader(&GermanLocale);
    other.Load(otherFolder.path());
    languages_.SetLocaleReader(&GermanLocale);
    languages_.Load(folder_.path());

    EXPECT_EQ(other.Translate("settings.common.close", "fallback"), "Zumachen");
    EXPECT_EQ(languages_.Translate("settings.common.close", "fallback"), "Schließen");
    other.ApplyLanguage("ja_JP");
    EXPECT_EQ(ActiveCode(other), "ja_JP");
    EXPECT_EQ(ActiveCode(languages_), "de_DE");
    EXPECT_EQ(ReadList(), testing::SmallBuiltinList());
}

TEST_F(LanguageManagerTest, ReadersSeeWholeTablesWhileTheLanguageChanges) {
    languages_.Load(folder_.path());
    std::atomic<bool> stop{false};
    std::vector<std::thread> readers;
    std::atomic<int> unexpected{0};
    for (int i = 0; i < 2; ++i) {
        readers.emplace_back([&] {
            while (!stop.load()) {
                const std::string text = languages_.Translate("settings.common.close", "?");
                if (text != "Close" && text != "Schließen")
                    ++unexpected;
                if (!languages_.ActiveTable().is_object() || languages_.LanguageList().size() != 10)
                    ++unexpected;
            }
        });
    }
    for (int i = 0; i < 300; ++i) {
        languages_.ApplyLanguage(i % 2 == 0 ? "de_DE" : "en_US");
    }
    stop = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(unexpected.load(), 0);
}

}  // namespace
}  // namespace quorv
