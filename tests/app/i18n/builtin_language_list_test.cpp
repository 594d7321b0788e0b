// Checks of the shipped language list: every language carries every text, and every text id the
// code asks for exists in every language.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/config/temp_folder.h"
#include "app/i18n/language_manager.h"
#include "app/resources/resource_manager.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Languages in list order; the first three also carry the error-report texts.
const std::vector<std::pair<std::string, std::string>> kLanguages = {{"zh_CN", "简体中文"},
                                                                     {"en_US", "English"},
                                                                     {"zh_TW", "繁體中文"},
                                                                     {"es_ES", "Español"},
                                                                     {"pt_BR", "Português (Brasil)"},
                                                                     {"fr_FR", "Français"},
                                                                     {"de_DE", "Deutsch"},
                                                                     {"ja_JP", "日本語"},
                                                                     {"ko_KR", "한국어"},
                                                                     {"ru_RU", "Русский"}};
constexpr std::size_t kLanguagesWithReportTexts = 3;
const char* const kReportGroup = "telemetry";

std::string ArchiveText() {
    const test_support::LoadedResources resources;
    const auto entry = resources.Get(kBuiltinLanguageResource);
    return entry ? std::string(entry->text()) : std::string();
}

// Dotted id -> text of every string leaf; `depth` counts the levels of the deepest id.
void CollectTexts(const json& node, const std::string& prefix, std::map<std::string, std::string>& texts,
                  std::size_t level, std::size_t& depth) {
    for (const auto& [name, value] : node.items()) {
        const std::string id = prefix.empty() ? name : prefix + "." + name;
        if (value.is_object()) {
            CollectTexts(value, id, texts, level + 1, depth);
        } else {
            ASSERT_TRUE(value.is_string()) << id;
            texts[id] = value.get<std::string>();
            depth = std::max(depth, level);
        }
    }
}

// A language may carry the plural forms of a counted text ("<id>_few", "<id>_many") that English, with
// its one and other forms, has no use for.
bool IsPluralFormOfAnEnglishText(const std::string& id, const std::map<std::string, std::string>& english) {
    for (const char* form : {"_zero", "_two", "_few", "_many", "_other"}) {
        const std::string suffix = form;
        if (id.size() > suffix.size() && id.compare(id.size() - suffix.size(), suffix.size(), suffix) == 0)
            return english.count(id.substr(0, id.size() - suffix.size())) == 1;
    }
    return false;
}

bool IsReportText(const std::string& id) {
    return id.rfind(std::string(kReportGroup) + ".", 0) == 0;
}

std::size_t CountOf(const std::string& text, const std::string& piece) {
    std::size_t count = 0;
    for (std::size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

class BuiltinLanguageListTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string text = ArchiveText();
        ASSERT_FALSE(text.empty()) << "the archive has no built-in language list";
        list_ = json::parse(text);
        ASSERT_TRUE(list_.is_array());
        ASSERT_EQ(list_.size(), kLanguages.size());
        for (const json& table : list_) {
            std::map<std::string, std::string> texts;
            std::size_t depth = 0;
            CollectTexts(table, "", texts, 1, depth);
            EXPECT_LE(depth, 3u) << LanguageCodeOf(table);
            texts_.push_back(std::move(texts));
        }
    }

    json list_;
    std::vector<std::map<std::string, std::string>> texts_;
};

TEST_F(BuiltinLanguageListTest, TablesComeInOrderWithTheirCodesAndNames) {
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        EXPECT_EQ(list_[i]["metadata"]["key"], kLanguages[i].first);
        EXPECT_EQ(list_[i]["metadata"]["name"], kLanguages[i].second);
    }
    // Written with four-space indentation, as the language file is.
    EXPECT_NE(ArchiveText().find("\n    {\n        \""), std::string::npos);
}

TEST_F(BuiltinLanguageListTest, EveryLanguageHasEveryText) {
    const std::map<std::string, std::string>& english = texts_[1];
    for (std::size_t i = 0; i < kLanguages.size(); ++i) {
        const std::string& code = kLanguages[i].first;
        const bool withReports = i < kLanguagesWithReportTexts;
        for (const auto& [id, text] : english) {
            if (IsReportText(id) && !withReports) {
                EXPECT_EQ(texts_[i].count(id), 0u) << code << " " << id;
                continue;
            }
            const auto found = texts_[i].find(id);
            if (found == texts_[i].end()) {
                ADD_FAILURE() << code << " lacks " << id;
                continue;
            }
            EXPECT_FALSE(found->second.empty()) << code << " " << id;
            EXPECT_EQ(CountOf(found->second, "{}"), CountOf(text, "{}")) << code << " " << id;
            EXPECT_EQ(CountOf(found->second, "{value}"), CountOf(text, "{value}")) << code << " " << id;
        }
        for (const auto& [id, text] : texts_[i]) {
            if (IsPluralFormOfAnEnglishText(id, english)) {
                EXPECT_EQ(CountOf(text, "{}"), CountOf(english.at(id.substr(0, id.rfind('_'))), "{}")) << code << " " << id;
                continue;
            }
            EXPECT_EQ(english.count(id), 1u) << code << " has " << id << " which English lacks";
        }
    }
}

// The folder of the sources: from the test runner's environment, else from this file's path.
fs::path SourceFolder() {
    if (const char* dir = std::getenv("QUORV_SOURCE_DIR"); dir != nullptr && *dir != '\0')
        return dir;
    std::error_code error;
    const fs::path root = fs::path(__FILE__).parent_path().parent_path().parent_path().parent_path();
    return fs::is_directory(root / "app", error) ? root : fs::path();
}

// The literal text ids passed to Translate or to the pages' tr in a source text (a literal that is
// only the start of a composed id is not one).
void AddTextIds(const std::string& source, std::set<std::string>& ids) {
    static const std::regex call(R"re(\b(?:Translate|tr)\(\s*"([A-Za-z_]+(?:\.[A-Za-z0-9_]+)+)"\s*[,)])re");
    for (std::sregex_iterator it(source.begin(), source.end(), call), end; it != end; ++it) {
        ids.insert((*it)[1].str());
    }
}

TEST(TextIdScanTest, FindsLiteralIdsOfTranslateAndTrCalls) {
    std::set<std::string> ids;
    AddTextIds(R"(x = languages.Translate("tips.exclude_success", "Excluded {}");
                  label(tr( "settings.common.close"));
                  Translate(key, "fallback"); str("not.an_id"); tr("plain"); Translate("native.field." + name, "");
                  tr("settings.actions.group_" + group))",
               ids);
    EXPECT_EQ(ids, (std::set<std::string>{"tips.exclude_success",
                                          "settings.common.close"}));  // composed ids cannot be checked
}

TEST_F(BuiltinLanguageListTest, EveryTextIdTheCodeAsksForExistsInEveryLanguage) {
    const fs::path root = SourceFolder();
    if (root.empty())
        GTEST_SKIP() << "sources not reachable from here";
    std::set<std::string> ids;
    for (const char* folder : {"app", "input", "actions", "lumo", "capture", "overlays", "devices", "settings"}) {
        std::error_code error;
        if (!fs::is_directory(root / folder, error))
            continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder, error)) {
            const std::string extension = entry.path().extension().string();
            if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
                continue;
            std::ifstream stream(entry.path(), std::ios::binary);
            AddTextIds(std::string(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>()), ids);
        }
    }
    for (const std::string& id : ids) {
        for (std::size_t i = 0; i < kLanguages.size(); ++i) {
            if (IsReportText(id) && i >= kLanguagesWithReportTexts)
                continue;
            EXPECT_EQ(texts_[i].count(id), 1u) << kLanguages[i].first << " lacks " << id << ", asked for by the code";
        }
    }
}

TEST(BuiltinLanguageFileTest, FirstStartWritesTheShippedListIntoTheDataFolder) {
    const std::string shipped = ArchiveText();
    ASSERT_FALSE(shipped.empty());
    testing::TempFolder folder;
    const fs::path dataFolder = folder / "quorv-data";
    ResourceManager resources;
    resources.Load();
    LanguageManager languages(resources);
    languages.Load(dataFolder);

    EXPECT_EQ(testing::TempFolder::ReadFile(dataFolder / kLanguageFileName), shipped);
    EXPECT_EQ(languages.LanguageList(), json::parse(shipped));
    EXPECT_EQ(languages.Translate("settings.common.close", "?").empty(), false);
    EXPECT_NE(languages.Translate("settings.common.close", "?"), "?");
}

}  // namespace
}  // namespace quorv
