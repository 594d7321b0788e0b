#include "app/config/config_manager.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <thread>

#include "app/config/config_paths.h"
#include "app/config/config_test_support.h"
#include "app/config/temp_folder.h"
#include "app/resources/resource_manager.h"
#include "app/util/file_ops.h"
#include "app/util/json_file.h"
#include "tests/app/util/refusing_file_ops.h"
#include "tests/app/util/startup_log_capture.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using testing::RecordingServices;
using testing::SmallDefaults;
using testing::TempFolder;

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// The one "config.json.broken-..." file of the folder (of the backup copy: "config.json.bak.broken-..."),
// or an empty path.
fs::path KeptBrokenFile(const fs::path& folder, const std::string& name = "config.json") {
    fs::path found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(name + ".broken-", 0) == 0) {
            EXPECT_TRUE(found.empty()) << "more than one kept file";
            found = entry.path();
        }
    }
    return found;
}

class ConfigManagerTest : public ::testing::Test {
protected:
    fs::path ConfigFile() const { return folder_ / "config.json"; }
    fs::path BackupFile() const { return folder_ / "config.json.bak"; }
    std::string FileText() const { return TempFolder::ReadFile(ConfigFile()); }
    void Load() { config_.LoadWithDefaults(folder_.path(), SmallDefaults()); }
    json Completed(json document) const {
        FillMissingDefaults(document, SmallDefaults());
        return document;
    }

    TempFolder folder_;
    testing::RefusingFileOps files_;
    ConfigManager config_{files_};
};

TEST_F(ConfigManagerTest, StartsFromTheFileTheBackupOrTheDefaults) {
    const std::string complete = Completed(json{{"general", {{"theme", "dark"}}}}).dump();
    const std::string partial = R"({"general": {"theme": "dark"}, "mine": [1]})";
    struct Case {
        const char* name;
        std::optional<std::string> file;
        std::optional<std::string> backup;
        json expected;
        bool fileRewritten;
    };
    const Case cases[] = {
        {"first run", {}, {}, SmallDefaults(), true},
        {"backup only", {}, partial, Completed(json::parse(partial)), true},
        {"complete file, stale backup", complete, partial, json::parse(complete), false},
        {"file lacking keys", partial, {}, Completed(json::parse(partial)), true},
        {"array file, good backup", "[1, 2]", partial, Completed(json::parse(partial)), true},
        {"array file, no backup", "[1, 2]", {}, SmallDefaults(), true},
        {"broken file, broken backup", "{\"a\":", "nope", SmallDefaults(), true},
        {"no file, broken backup", {}, "{\"general\": {\"theme\": \"da", SmallDefaults(), true},
        {"byte-order mark and CR LF", "\xEF\xBB\xBF{\r\n\"mine\": 1\r\n}", {}, Completed(json{{"mine", 1}}), true},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "config.json";
        if (c.file)
            TempFolder::WriteFile(file, *c.file);
        if (c.backup)
            TempFolder::WriteFile(BackupPath(file), *c.backup);
        ConfigManager config;
        config.LoadWithDefaults(folder.path(), SmallDefaults());
        EXPECT_EQ(*config.GetSnapshot(), c.expected) << c.name;
        // A file that did not load is kept aside, never written over.
        const bool fileBroken = c.file && !json::parse(*c.file, nullptr, false).is_object();
        std::set<std::string> names = Names(folder.path());
        if (fileBroken) {
            const fs::path kept = KeptBrokenFile(folder.path());
            ASSERT_FALSE(kept.empty()) << c.name;
            EXPECT_EQ(TempFolder::ReadFile(kept), *c.file) << c.name;
            names.erase(kept.filename().string());
        }
        // So is a backup that did not load where it was needed: it may hold the last good settings.
        const bool backupBroken =
            c.backup && !json::parse(*c.backup, nullptr, false).is_object() && (!c.file || fileBroken);
        if (backupBroken) {
            const fs::path kept = KeptBrokenFile(folder.path(), "config.json.bak");
            ASSERT_FALSE(kept.empty()) << c.name;
            EXPECT_EQ(TempFolder::ReadFile(kept), *c.backup) << c.name;
            names.erase(kept.filename().string());
        }
        EXPECT_EQ(names, std::set<std::string>{"config.json"}) << c.name;
        if (c.fileRewritten) {
            EXPECT_EQ(TempFolder::ReadFile(file), c.expected.dump(4)) << c.name;
        } else {
            EXPECT_EQ(TempFolder::ReadFile(file), *c.file) << c.name;
        }
    }
}

TEST_F(ConfigManagerTest, AFileThatDoesNotLoadIsKeptAsideAndNeverCrashesTheStart) {
    const std::string deepArrays = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    const std::string deepObjects = [] {
        std::string text;
        for (int i = 0; i < 20000; ++i)
            text += "{\"k\":";
        text += "1" + std::string(20000, '}');
        return text;
    }();
    const std::string bracketsInStrings = "{\"a\": \"" + std::string(1000, '[') + "\"}";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"cut short by a crash", R"({"general": {"theme": "da)"},
        {"trailing comma", R"({"general": {"theme": "dark",}})"},
        {"line comment", "{\n// mine\n\"general\": {}}"},
        {"one Latin-1 byte", "{\"general\": {\"theme\": \"caf\xE9\"}}"},
        {"top-level array", "[{\"general\": {}}]"},
        {"empty file", ""},
        {"100,000 nested arrays", deepArrays},
        {"20,000 nested objects", deepObjects},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "config.json";
        TempFolder::WriteFile(file, c.text);
        ConfigManager config;
        config.LoadWithDefaults(folder.path(), SmallDefaults());
        EXPECT_EQ(*config.GetSnapshot(), SmallDefaults()) << c.name;
        const fs::path kept = KeptBrokenFile(folder.path());
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(TempFolder::ReadFile(kept), c.text) << c.name;
        EXPECT_EQ(TempFolder::ReadFile(file), SmallDefaults().dump(4)) << c.name;
        // A second broken file in the same second gets a name of its own.
        TempFolder::WriteFile(file, c.text);
        ConfigManager again;
        again.LoadWithDefaults(folder.path(), SmallDefaults());
        EXPECT_EQ(Names(folder.path()).size(), 3u) << c.name;
    }
    // Brackets inside strings are text, not nesting.
    TempFolder::WriteFile(ConfigFile(), bracketsInStrings);
    Load();
    EXPECT_EQ(config_.Get("a"), json(std::string(1000, '[')));
    EXPECT_TRUE(KeptBrokenFile(folder_.path()).empty());
}

TEST_F(ConfigManagerTest, AnUnreadableFileIsReportedWithItsPlaceAndWhereItWasKept) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        const char* reason;  // null: nothing to report
    };
    const Case cases[] = {
        {"no file", {}, nullptr},
        {"a good file", R"({"general": {"theme": "dark"}})", nullptr},
        {"a trailing comma", "{\n  \"general\": {},\n}", "is not valid JSON at line 3, column 1"},
        {"an array", "[1]", "does not hold a JSON object"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "config.json";
        if (c.file)
            TempFolder::WriteFile(file, *c.file);
        ConfigManager config;
        config.LoadWithDefaults(folder.path(), SmallDefaults());
        if (c.reason == nullptr) {
            EXPECT_FALSE(config.LoadProblem().has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(config.LoadProblem().has_value()) << c.name;
        EXPECT_EQ(config.LoadProblem()->reason, c.reason) << c.name;
        EXPECT_EQ(fs::path(config.LoadProblem()->file), file) << c.name;
        const fs::path kept = KeptBrokenFile(folder.path());
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(fs::path(config.LoadProblem()->keptAs), kept) << c.name;
        // The next load reads the rewritten file and has nothing to report.
        config.LoadWithDefaults(folder.path(), SmallDefaults());
        EXPECT_FALSE(config.LoadProblem().has_value()) << c.name;
    }
}

// A backup copy that does not read, where the settings would have come from it, is the problem reported
// (the main file's when that was broken as well).
TEST_F(ConfigManagerTest, AnUnreadableBackupIsReportedWhenTheFileIsMissing) {
    struct Case {
        const char* name;
        std::optional<std::string> file;
        const char* reportedFile;
        const char* reason;
    };
    const Case cases[] = {
        {"no file", {}, "config.json.bak", "is not valid JSON at line 1, column 13"},
        {"a broken file", "[1]", "config.json", "does not hold a JSON object"},
    };
    for (const Case& c : cases) {
        TempFolder folder;
        const fs::path file = folder / "config.json";
        if (c.file)
            TempFolder::WriteFile(file, *c.file);
        TempFolder::WriteFile(BackupPath(file), R"({"general": )");
        ConfigManager config;
        config.LoadWithDefaults(folder.path(), SmallDefaults());
        ASSERT_TRUE(config.LoadProblem().has_value()) << c.name;
        EXPECT_EQ(fs::path(config.LoadProblem()->file), folder / c.reportedFile) << c.name;
        EXPECT_EQ(config.LoadProblem()->reason, c.reason) << c.name;
        const fs::path kept = KeptBrokenFile(folder.path(), c.reportedFile);
        ASSERT_FALSE(kept.empty()) << c.name;
        EXPECT_EQ(fs::path(config.LoadProblem()->keptAs), kept) << c.name;
        EXPECT_EQ(TempFolder::ReadFile(KeptBrokenFile(folder.path(), "config.json.bak")), R"({"general": )") << c.name;
        // Saving again leaves the kept copy alone.
        ASSERT_TRUE(config.Save()) << c.name;
        EXPECT_FALSE(KeptBrokenFile(folder.path(), "config.json.bak").empty()) << c.name;
    }
}

TEST_F(ConfigManagerTest, RefusesANonObjectMergeAndValuesNestedTooDeep) {
    Load();
    const json before = *config_.GetSnapshot();
    for (const json& patch : {json(nullptr), json(5), json("text"), json::array({1, 2})}) {
        EXPECT_FALSE(config_.Merge(patch)) << patch.dump();
        EXPECT_EQ(*config_.GetSnapshot(), before) << patch.dump();
    }
    json deep = 1;
    for (int i = 0; i < 300; ++i)
        deep = json::array({std::move(deep)});
    EXPECT_FALSE(config_.Merge(json{{"general", {{"deep", deep}}}}));
    EXPECT_FALSE(config_.Set("general.deep", deep));
    EXPECT_EQ(*config_.GetSnapshot(), before);
    EXPECT_TRUE(config_.Merge(json{{"general", {{"theme", "dark"}}}}));
}

TEST_F(ConfigManagerTest, RefusesASetThatWouldNestTheDocumentDeeperThanTheLoaderTakes) {
    Load();
    // `levels` objects, each inside the one before.
    const auto nested = [](int levels) {
        json value = json::object();
        for (int i = 1; i < levels; ++i)
            value = json{{"n", std::move(value)}};
        return value;
    };
    // The document and "general" are two levels: 254 more are the most a value may add.
    EXPECT_TRUE(config_.Set("general.deep", nested(254)));
    EXPECT_FALSE(config_.Set("general.deep", nested(255)));
    EXPECT_FALSE(config_.Set("general.deep.n", nested(254)));
    EXPECT_TRUE(config_.Set("general.deep.n", nested(253)));
    EXPECT_FALSE(JsonValueNestsDeeperThan(*config_.GetSnapshot(), kMaxJsonDepth));

    // Twenty levels at a time, each set at the innermost object of the one before, as a script can.
    std::string path = "general.deep";
    std::string stored;
    int accepted = 0;
    for (; accepted < 20 && config_.Set(path, nested(20)); ++accepted) {
        stored = path;
        EXPECT_FALSE(JsonValueNestsDeeperThan(*config_.GetSnapshot(), kMaxJsonDepth)) << accepted;
        for (int i = 1; i < 20; ++i)
            path += ".n";
    }
    EXPECT_EQ(accepted, 13);  // the last one makes 22 + 12 * 19 = 250 levels; the next would make 269
    ASSERT_TRUE(config_.Save());
    ConfigManager reloaded;
    reloaded.LoadWithDefaults(folder_.path(), SmallDefaults());
    EXPECT_TRUE(KeptBrokenFile(folder_.path()).empty());
    EXPECT_EQ(reloaded.Get(stored), nested(20));
}

TEST_F(ConfigManagerTest, FirstRunWritesTheCompleteEmbeddedDefaults) {
    const test_support::LoadedResources resources;
    config_.Load(folder_.path(), resources);
    const std::string text = FileText();
    const json written = json::parse(text);
    EXPECT_EQ(written.size(), 17u);
    EXPECT_EQ(written, *config_.GetSnapshot());
    EXPECT_EQ(text, written.dump(4));  // keys ascending, 4 blanks, no final line break
    EXPECT_NE(text.back(), '\n');
    EXPECT_EQ(text.find("\\u"), std::string::npos);  // non-ASCII written as UTF-8
    EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"config.json"});
}

// The defaults file is parsed once for its text: every store of the process shares that document, and
// another text (a run-time entry of that name) is parsed for itself.
TEST_F(ConfigManagerTest, TheEmbeddedDefaultsAreParsedOnceAndShared) {
    const test_support::LoadedResources first;
    const test_support::LoadedResources second;
    const auto defaults = ConfigManager::EmbeddedDefaults(first);
    ASSERT_TRUE(defaults->contains("general"));
    EXPECT_EQ(ConfigManager::EmbeddedDefaults(second).get(), defaults.get()) << "the same text: the same document";

    ResourceManager replaced;
    replaced.Load();
    const std::string small = SmallDefaults().dump();
    replaced.SetDynamic("default_config.json", std::vector<std::uint8_t>(small.begin(), small.end()));
    EXPECT_EQ(*ConfigManager::EmbeddedDefaults(replaced), SmallDefaults()) << "another text is parsed for itself";
    replaced.SetDynamic("default_config.json", std::vector<std::uint8_t>{'[', '1', ']'});
    EXPECT_EQ(*ConfigManager::EmbeddedDefaults(replaced), json::object()) << "defaults that are not an object";
    replaced.SetDynamic("default_config.json", std::vector<std::uint8_t>{'{', '"'});
    EXPECT_EQ(*ConfigManager::EmbeddedDefaults(replaced), json::object()) << "defaults that do not parse";
    EXPECT_EQ(*ConfigManager::EmbeddedDefaults(first), *defaults) << "the shipped text again";

    config_.Load(folder_.path(), second);
    EXPECT_EQ(*config_.GetSnapshot(), *defaults) << "a first run starts from the shared defaults";
}

TEST_F(ConfigManagerTest, UserValuesSurviveLoadAndChanges) {
    // An unknown section, a value of another type than its default and a short array all stay.
    TempFolder::WriteFile(ConfigFile(), R"({"extra": {"x": 1}, "gesture": "off", "list": [9]})");
    Load();
    ASSERT_TRUE(config_.Set("general.theme", "light"));
    config_.Merge(json{{"ocr", {{"engine", "other"}}}});
    config_.Save();
    const json saved = json::parse(FileText());
    EXPECT_EQ(saved["extra"], (json{{"x", 1}}));
    EXPECT_EQ(saved["gesture"], "off");
    EXPECT_EQ(saved["list"], json::array({9}));
    EXPECT_EQ(saved["general"]["theme"], "light");
    EXPECT_EQ(saved["ocr"]["engine"], "other");
}

TEST_F(ConfigManagerTest, ReadsDottedPaths) {
    Load();
    struct Case {
        const char* path;
        std::optional<json> expected;
    };
    const Case cases[] = {
        {"general.theme", json("auto")}, {"list.0", json(1)},
        {"list.002", json(3)},           {"obj.0", json("zero")},
        {"obj.nested.deep", json(1)},    {"list.3", std::nullopt},
        {"list.-1", std::nullopt},       {"list.+1", std::nullopt},
        {"list. 1", std::nullopt},       {"list.18446744073709551616", std::nullopt},
        {"a..b", std::nullopt},          {".general", std::nullopt},
        {"general.", std::nullopt},      {"general.theme.x", std::nullopt},
        {"missing", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config_.Get(c.path), c.expected) << c.path;
    }
    EXPECT_EQ(config_.Get(""), *config_.GetSnapshot());
    EXPECT_EQ(ParseArrayIndex("18446744073709551615"), UINT64_MAX);
    EXPECT_EQ(ParseArrayIndex("18446744073709551616"), std::nullopt);
}

TEST_F(ConfigManagerTest, WritesDottedPathsWithoutCreatingParents) {
    struct Case {
        const char* path;
        json value;
        bool ok;
    };
    const Case cases[] = {
        {"general.new_key", 1, true},
        {"general.theme", "dark", true},
        {"list.2", "x", true},
        {"list.3", "x", false},
        {"obj.0", "changed", true},
        {"no_such_section.key", 1, false},
        {"general.theme.deeper", 1, false},
        {"a..b", 1, false},
        {"", 5, false},
    };
    for (const Case& c : cases) {
        ConfigManager config;
        config.LoadWithDefaults(folder_.path(), SmallDefaults());
        const json before = *config.GetSnapshot();
        EXPECT_EQ(config.Set(c.path, c.value), c.ok) << c.path;
        if (c.ok) {
            EXPECT_EQ(config.Get(c.path), c.value) << c.path;
        } else {
            EXPECT_EQ(*config.GetSnapshot(), before) << c.path;
        }
    }
}

TEST_F(ConfigManagerTest, SettingTheWholeDocumentKeepsItComplete) {
    Load();
    ASSERT_TRUE(config_.Set("general.theme", "dark"));
    EXPECT_TRUE(config_.Set("", json::object()));
    EXPECT_EQ(*config_.GetSnapshot(), SmallDefaults());
    EXPECT_TRUE(config_.Set("", json{{"mine", true}}));
    EXPECT_EQ(*config_.GetSnapshot(), Completed(json{{"mine", true}}));
}

TEST_F(ConfigManagerTest, MergeRemovesWithNullAndRestoresDefaults) {
    Load();
    config_.Merge(json{{"general", {{"theme", "dark"}, {"extra", 1}}}});
    EXPECT_EQ(config_.Get("general.theme"), json("dark"));
    config_.Merge(json{{"general", {{"theme", nullptr}, {"extra", nullptr}}}, {"list", json::array({7})}});
    EXPECT_EQ(config_.Get("general.theme"), json("auto"));
    EXPECT_EQ(config_.Get("general.extra"), std::nullopt);
    EXPECT_EQ(config_.Get("list"), json::array({7}));
    config_.Merge(json{{"ocr", "flat"}});
    config_.Merge(json{{"ocr", {{"engine", "x"}}}});  // a non-object member becomes an object first
    EXPECT_EQ(config_.Get("ocr"), (json{{"engine", "x"}}));
}

// A write completes what it brought in from the defaults and leaves the rest as it was.
TEST_F(ConfigManagerTest, WrittenObjectsAreCompletedFromTheDefaults) {
    struct Case {
        const char* name;
        std::function<void(ConfigManager&)> write;
        const char* path;
        json expected;
    };
    const Case cases[] = {
        {"set a section",
         [](ConfigManager& c) {
             c.Set("general", json{{"theme", "dark"}});
         },
         "general", json{{"theme", "dark"}, {"language", "auto"}, {"paused", false}}},
        {"set a nested object", [](ConfigManager& c) { c.Set("obj.nested", json::object()); }, "obj.nested",
         json{{"deep", 1}}},
        {"set an array element",
         [](ConfigManager& c) {
             c.Set("list.0", json{{"a", 1}});
         },
         "list", json::array({json{{"a", 1}}, 2, 3})},
        {"merge an object over a flat value",
         [](ConfigManager& c) {
             c.Merge(json{{"general", 5}});
             c.Merge(json{{"general", {{"theme", "dark"}}}});
         },
         "general", json{{"theme", "dark"}, {"language", "auto"}, {"paused", false}}},
        {"merge a removed section",
         [](ConfigManager& c) {
             c.Merge(json{{"gesture", nullptr}});
         },
         "gesture", SmallDefaults()["gesture"]},
    };
    for (const Case& c : cases) {
        ConfigManager config;
        config.LoadWithDefaults(folder_.path(), SmallDefaults());
        c.write(config);
        EXPECT_EQ(config.Get(c.path), c.expected) << c.name;
        EXPECT_EQ(*config.GetSnapshot(), Completed(*config.GetSnapshot())) << c.name;
    }
}

TEST_F(ConfigManagerTest, AHeldSnapshotOutlivesItsReplacementAndDeepValuesAreFreed) {
    Load();
    // Nested deeper than a replaced document is emptied through before it is freed.
    json deep = "leaf";
    for (int i = 0; i < 200; ++i)
        deep = i % 2 == 0 ? json::array({std::move(deep), i}) : json{{"next", std::move(deep)}, {"n", i}};
    ASSERT_TRUE(config_.Set("general.deep", deep));
    const ConfigManager::Snapshot held = config_.GetSnapshot();
    const json copy = *held;
    ASSERT_TRUE(config_.Set("general.deep", json::object()));
    ASSERT_TRUE(config_.Merge(json{{"general", {{"theme", "dark"}}}}));
    EXPECT_EQ(*held, copy);
    EXPECT_EQ((*held)["general"]["deep"], deep);
    EXPECT_EQ((*config_.GetSnapshot())["general"]["deep"], json::object());
}

TEST_F(ConfigManagerTest, ConcurrentWritersAllTakeEffect) {
    Load();
    constexpr int kWrites = 100;
    std::thread setter([&] {
        for (int i = 0; i < kWrites; ++i)
            ASSERT_TRUE(config_.Set("general.count_" + std::to_string(i), i));
    });
    std::thread merger([&] {
        for (int i = 0; i < kWrites; ++i)
            config_.Merge(json{{"ocr", {{"n_" + std::to_string(i), i}}}});
    });
    setter.join();
    merger.join();
    const auto snapshot = config_.GetSnapshot();
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ((*snapshot)["general"]["count_" + std::to_string(i)], i);
        EXPECT_EQ((*snapshot)["ocr"]["n_" + std::to_string(i)], i);
    }
}

TEST_F(ConfigManagerTest, SaveOffTheUiThreadWaitsForTheUiThread) {
    RecordingServices services{config_};
    Load();  // the first-run save runs on the UI thread at once
    ASSERT_TRUE(fs::exists(ConfigFile()));
    services.onUiThread = false;
    ASSERT_TRUE(config_.Set("general.theme", "dark"));
    config_.Save();
    EXPECT_EQ(json::parse(FileText())["general"]["theme"], "auto");
    ASSERT_EQ(services.uiQueue.size(), 1u);
    services.RunUiQueue();
    EXPECT_EQ(json::parse(FileText())["general"]["theme"], "dark");

    services.dispatchWindow = false;  // before the main window exists: written at once
    ASSERT_TRUE(config_.Set("general.theme", "light"));
    config_.Save();
    EXPECT_TRUE(services.uiQueue.empty());
    EXPECT_EQ(json::parse(FileText())["general"]["theme"], "light");
}

TEST_F(ConfigManagerTest, AFailedSaveLeavesFileAndSnapshotAsTheyWere) {
    Load();
    const std::string before = FileText();
    ASSERT_TRUE(config_.Set("general.theme", "dark"));
    files_.refusing = true;
    config_.Save();
    EXPECT_FALSE(config_.SetBool("general", "paused", true));
    files_.refusing = false;
    EXPECT_EQ(FileText(), before);
    EXPECT_EQ(Names(folder_.path()), std::set<std::string>{"config.json"});  // no temporary file left
    EXPECT_EQ(config_.Get("general.theme"), json("dark"));
    EXPECT_EQ(config_.Get("general.paused"), json(true));
    EXPECT_TRUE(config_.SetBool("general", "paused", false));
    EXPECT_EQ(json::parse(FileText())["general"]["paused"], false);
}

TEST_F(ConfigManagerTest, TypedGettersConvertOrReadTheDefaultWithOneLogLine) {
    TempFolder::WriteFile(ConfigFile(), R"({"s": {"f": 2.9, "nf": -2.9, "t": true, "big": 4294967297,
        "neg": -1, "huge": 1e20, "one": 1, "text": "x", "null": null}, "flat": 3})");
    Load();
    struct IntCase {
        const char* section;
        const char* key;
        std::int32_t expected;
    };
    const IntCase ints[] = {
        {"s", "f", 2},        {"s", "nf", -2},   {"s", "t", 1},
        {"s", "big", 1},      {"s", "neg", -1},  {"s", "huge", INT32_MAX},
        {"s", "missing", 42}, {"flat", "x", 42}, {"nope", "x", 42},
    };
    for (const IntCase& c : ints) {
        EXPECT_EQ(config_.GetInt(c.section, c.key, 42), c.expected) << c.section << "." << c.key;
    }
    EXPECT_TRUE(config_.GetBool("s", "t", false));
    EXPECT_TRUE(config_.GetBool("s", "missing", true));
    EXPECT_EQ(config_.GetString("general", "theme", "?"), "auto");
    EXPECT_EQ(config_.GetString("general", "missing", "?"), "?");
    struct FloatCase {
        const char* section;
        const char* key;
        float expected;
    };
    const FloatCase floats[] = {
        {"s", "f", 2.9f},    {"s", "nf", -2.9f},     {"s", "t", 1.0f},    {"s", "one", 1.0f},
        {"s", "neg", -1.0f}, {"s", "missing", 4.5f}, {"flat", "x", 4.5f}, {"nope", "x", 4.5f},
    };
    for (const FloatCase& c : floats) {
        EXPECT_FLOAT_EQ(config_.GetFloat(c.section, c.key, 4.5f), c.expected) << c.section << "." << c.key;
    }

    // A value of another type reads as the caller's default and is logged once per key and value.
    testing_support::StartupLogCapture log;
    EXPECT_EQ(config_.GetInt("s", "text", 7), 7);
    EXPECT_EQ(config_.GetInt("s", "null", -3), -3);
    EXPECT_FALSE(config_.GetBool("s", "one", false));
    EXPECT_EQ(config_.GetString("s", "t", "d"), "d");
    EXPECT_FLOAT_EQ(config_.GetFloat("s", "text", 0.5f), 0.5f);
    EXPECT_TRUE(config_.GetBool("s", "one", true));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{
                               "[Config] s.text is \"x\", not a number; using 7",
                               "[Config] s.null is null, not a number; using -3",
                               "[Config] s.one is 1, not true or false; using false",
                               "[Config] s.t is true, not a text; using \"d\"",
                           }));
}

TEST_F(ConfigManagerTest, ReadsBeforeLoadSeeAnEmptyDocument) {
    ConfigManager config;
    EXPECT_EQ(*config.GetSnapshot(), json::object());
    EXPECT_EQ(config.GetInt("gesture", "sensitive", 7), 7);
    EXPECT_EQ(config.Get("general.theme"), std::nullopt);
}

TEST_F(ConfigManagerTest, ExportAndImport) {
    RecordingServices services{config_};
    Load();
    ASSERT_TRUE(config_.Set("general.theme", "dark"));

    const fs::path exported = folder_ / "out" / "export.json";
    EXPECT_TRUE(config_.ExportTo(exported));
    EXPECT_EQ(TempFolder::ReadFile(exported), config_.GetSnapshot()->dump(4));
    EXPECT_FALSE(config_.ExportTo(fs::path()));

    fs::create_directories(folder_ / "blocked" / "inside");
    EXPECT_FALSE(config_.ExportTo(folder_ / "blocked"));
    ASSERT_EQ(services.calls.size(), 1u);
    EXPECT_EQ(services.calls[0].rfind("event config export_failed ", 0), 0u) << services.calls[0];
    services.calls.clear();

    TempFolder::WriteFile(folder_ / "array.json", "[1]");
    EXPECT_FALSE(config_.ImportFrom(folder_ / "array.json"));
    EXPECT_EQ(services.calls, std::vector<std::string>{"event config import_failed "});
    EXPECT_FALSE(config_.ImportFrom(folder_ / "missing.json"));
    EXPECT_FALSE(config_.ImportFrom(fs::path()));
    EXPECT_EQ(services.calls.size(), 1u);

    const std::string fileBefore = FileText();
    TempFolder::WriteFile(folder_ / "in.json", R"({"general": {"theme": "light"}, "mine": 1})");
    EXPECT_TRUE(config_.ImportFrom(folder_ / "in.json"));
    EXPECT_EQ(*config_.GetSnapshot(), Completed(json::parse(R"({"general": {"theme": "light"}, "mine": 1})")));
    EXPECT_EQ(FileText(), fileBefore);  // the caller saves
}

TEST_F(ConfigManagerTest, TwoStoresInOneProcessKeepTheirOwnDocumentsFilesAndHooks) {
    TempFolder otherFolder;
    ConfigManager other;
    RecordingServices services{config_};
    RecordingServices otherServices{other};
    Load();
    other.LoadWithDefaults(otherFolder.path(), SmallDefaults());

    ASSERT_TRUE(config_.Set("general.theme", "dark"));
    ASSERT_TRUE(other.Merge({{"gesture", {{"color", "#000000"}}}}));
    EXPECT_EQ(config_.GetString("general", "theme", ""), "dark");
    EXPECT_EQ(other.GetString("general", "theme", ""), "auto");
    EXPECT_EQ(config_.GetString("gesture", "color", ""), "#8b5cf6");
    EXPECT_EQ(other.GetString("gesture", "color", ""), "#000000");

    // Each store saves to its own folder, and a save off the UI thread goes to its own hooks only.
    otherServices.onUiThread = false;
    ASSERT_TRUE(config_.Save());
    ASSERT_TRUE(other.Save());
    EXPECT_TRUE(services.uiQueue.empty());
    ASSERT_EQ(otherServices.uiQueue.size(), 1u);
    otherServices.RunUiQueue();
    EXPECT_EQ(json::parse(FileText())["general"]["theme"], "dark");
    EXPECT_EQ(json::parse(FileText())["gesture"]["color"], "#8b5cf6");
    const json otherFile = json::parse(TempFolder::ReadFile(otherFolder / "config.json"));
    EXPECT_EQ(otherFile["general"]["theme"], "auto");
    EXPECT_EQ(otherFile["gesture"]["color"], "#000000");

    // A report goes to the hooks of the store that failed.
    TempFolder::WriteFile(otherFolder / "array.json", "[1]");
    EXPECT_FALSE(other.ImportFrom(otherFolder / "array.json"));
    EXPECT_EQ(otherServices.calls, std::vector<std::string>{"event config import_failed "});
    EXPECT_TRUE(services.calls.empty());
}

}  // namespace
}  // namespace quorv
