#include "app/config/config_patch.h"

#include <gtest/gtest.h>

#include "app/config/config_manager.h"
#include "app/config/config_test_support.h"
#include "app/config/temp_folder.h"
#include "app/resources/resource_manager.h"
#include "app/util/json_file.h"
#include "tests/app/util/startup_log_capture.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

using nlohmann::json;
using testing::RecordingServices;
using testing::SmallDefaults;
using testing::TempFolder;

TEST(MakeConfigPatchTest, NestsThePathParts) {
    struct Case {
        const char* path;
        json value;
        json expected;
    };
    const Case cases[] = {
        {"general.theme", "dark", json::parse(R"({"general": {"theme": "dark"}})")},
        {"list.0", 5, json::parse(R"({"list": {"0": 5}})")},
        {"a", json::array({1}), json::parse(R"({"a": [1]})")},
        {"a..b", 1, json::object()},
        {".a", 1, json::object()},
        {"a.", 1, json::object()},
        {"", 5, json::object()},
        {"", json{{"x", 1}}, json{{"x", 1}}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MakeConfigPatch(c.path, c.value), c.expected) << c.path;
    }
}

TEST(DefaultPatchTest, ResetsOneSectionOrGeneralWithTheSwitches) {
    TempFolder folder;
    ConfigManager config;
    config.LoadWithDefaults(folder.path(), SmallDefaults());
    const json defaults = SmallDefaults();
    EXPECT_EQ(config.GetDefaultPatch("gesture"), (json{{"gesture", defaults["gesture"]}}));
    EXPECT_EQ(config.GetDefaultPatch("list"), (json{{"list", defaults["list"]}}));
    EXPECT_EQ(config.GetDefaultPatch("general"), json::parse(R"({
        "general": {"theme": "auto", "language": "auto", "paused": false},
        "gesture": {"enabled": true}, "find_mouse": {"enabled": true},
        "key_echo": {"enabled": false}, "input_stats": {"enabled": true}})"));
    EXPECT_EQ(config.GetDefaultPatch("nope"), std::nullopt);
    EXPECT_EQ(config.GetDefaultPatch(""), std::nullopt);

    ConfigManager empty;
    empty.LoadWithDefaults(folder.path(), json::array());  // broken defaults
    EXPECT_EQ(empty.GetDefaultPatch("general"), std::nullopt);
}

class ConfigPatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        config_.Load(folder_.path(), resources_);
        services_.Follow();
        services_.calls.clear();
    }
    const test_support::LoadedResources resources_;
    TempFolder folder_;
    ConfigManager config_;
    RecordingServices services_{config_};
};

TEST_F(ConfigPatchTest, TellsOnlyTheServicesWhoseSectionsChanged) {
    using Calls = std::vector<std::string>;
    struct Case {
        json patch;
        Calls expected;
    };
    const Case cases[] = {
        {json::parse(R"({"actions": []})"), {"gestures"}},
        {json::parse(R"({"gesture": {}, "match_global": [], "global": {}})"), {"gestures"}},
        // The language follows the store, which still holds its language.
        {json::parse(R"({"general": {"language": "de"}})"), {}},
        {json::parse(R"({"general": {"theme": "dark"}})"), {}},
        {json::parse(R"({"hotkey_list": [], "schedule": {}})"), {"hotkeys", "schedules"}},
        {json::parse(R"({"telemetry": {"enabled": true}})"), {"telemetry off "}},  // read from the store
        {json::parse(R"({"telemetry": 1})"), {"telemetry off "}},
        {json::parse(R"({"rerevire_dozez": {"enabled": true}})"), {}},  // switch off in the store
        {json::parse(R"({"key_echo": {}, "ocr": {}})"), {}},
        {json::array({json::object({{"actions", 1}})}), {}},
    };
    for (const Case& c : cases) {
        services_.calls.clear();
        ApplyConfigToServices(config_, c.patch);
        EXPECT_EQ(services_.calls, c.expected) << c.patch.dump();
    }
}

TEST_F(ConfigPatchTest, ALanguageThatIsNotTextIsRefusedAloneAndTheRestIsApplied) {
    testing_support::StartupLogCapture log;
    ASSERT_NO_THROW(UpdateConfig(config_, json::parse(R"({"general": {"language": {"code": "de"}},
                                                          "actions": [{"name": "a"}],
                                                          "hotkey_list": [{"keys": "Ctrl+Q"}]})")));
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"gestures", "hotkeys"}));
    EXPECT_EQ(log.Count(R"(general.language is {"code":"de"}, not a text; using the language in use)"), 1u)
        << log.Text();
}

TEST_F(ConfigPatchTest, DeviceSharingStartsOnlyWhenSwitchedOn) {
    ASSERT_TRUE(UpdateConfig(config_, json::parse(R"({"rerevire_dozez": {"enabled": false}})")));
    EXPECT_TRUE(services_.calls.empty());

    ASSERT_TRUE(UpdateConfig(config_, json::parse(R"({"rerevire_dozez": {"enabled": true}})")));
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"device sharing start", "device sharing reload"}));

    services_.calls.clear();
    ASSERT_TRUE(UpdateConfig(config_, json::parse(R"({"rerevire_dozez": {"enabled": false}})")));
    EXPECT_EQ(services_.calls, std::vector<std::string>{"device sharing reload"});  // never stopped here
}

TEST_F(ConfigPatchTest, UpdateMergesSavesAndApplies) {
    EXPECT_FALSE(UpdateConfig(config_, json::array()));
    EXPECT_FALSE(UpdateConfig(config_, "text"));
    EXPECT_TRUE(services_.calls.empty());

    ASSERT_TRUE(
        UpdateConfig(config_, json::parse(R"({"telemetry": {"enabled": true, "endpoint": "https://r.example"}})")));
    EXPECT_EQ(services_.calls, std::vector<std::string>{"telemetry on https://r.example"});
    json saved;
    ASSERT_TRUE(ReadJsonFile(folder_ / "config.json", saved));
    EXPECT_EQ(saved["telemetry"]["endpoint"], "https://r.example");
}

TEST_F(ConfigPatchTest, ARefusedPatchChangesNeitherTheFileNorAnyService) {
    // A hand edit on disk that a save of the store would overwrite.
    const std::string onDisk = R"({"general": {"theme": "light"}})";
    TempFolder::WriteFile(folder_ / "config.json", onDisk);
    const json before = config_.GetConfig();
    json deep = 1;
    for (int i = 0; i < 300; ++i)
        deep = json::array({std::move(deep)});
    const json refused[] = {
        json::array(),
        json("text"),
        json{{"telemetry", {{"enabled", true}, {"endpoint", "https://r.example"}, {"deep", deep}}}},
        json{{"rerevire_dozez", {{"enabled", true}, {"deep", deep}}}, {"hotkey_list", json::array()}},
    };
    for (const json& patch : refused) {
        EXPECT_FALSE(UpdateConfig(config_, patch)) << patch.dump().substr(0, 80);
        EXPECT_TRUE(services_.calls.empty()) << patch.dump().substr(0, 80);
        EXPECT_EQ(config_.GetConfig(), before);
        EXPECT_EQ(TempFolder::ReadFile(folder_ / "config.json"), onDisk);
    }
}

// What the section listeners heard, one line per call: "name: section section".
class HeardSections {
public:
    ConfigSubscription Listen(const ConfigManager& config, std::string name, ConfigSections sections) {
        return config.ListenToSections(std::move(sections), [this, name](const ConfigSections& changed) {
            std::string line = name + ":";
            for (const std::string& section : changed)
                line += " " + section;
            lines.push_back(line);
        });
    }
    std::vector<std::string> lines;
};

TEST_F(ConfigPatchTest, AnUpdateReachesOnlyTheServicesAndListenersOfTheSectionsItChanged) {
    const json current = config_.GetConfig();
    HeardSections heard;
    const ConfigSubscription keys = heard.Listen(config_, "keys", {"hotkey_list"});
    const ConfigSubscription look = heard.Listen(config_, "look", {"general", "schedule", "gesture"});
    const ConfigSubscription echo = heard.Listen(config_, "echo", {"key_echo"});

    // The hotkeys and the language are sent as they are; the theme and the schedule switch change.
    json patch = {{"hotkey_list", current["hotkey_list"]},
                  {"general", current["general"]},
                  {"schedule", {{"enabled", !current["schedule"]["enabled"].get<bool>()}}}};
    patch["general"]["theme"] = "dark";
    ASSERT_TRUE(UpdateConfig(config_, patch));
    EXPECT_EQ(services_.calls, std::vector<std::string>{"schedules"});
    EXPECT_EQ(heard.lines, std::vector<std::string>{"look: general schedule"});

    services_.calls.clear();
    heard.lines.clear();
    ASSERT_TRUE(UpdateConfig(config_, patch)) << "the same patch again changes nothing";
    EXPECT_TRUE(services_.calls.empty());
    EXPECT_TRUE(heard.lines.empty());

    ASSERT_TRUE(UpdateConfig(config_, {{"general", {{"language", "de"}}}, {"key_echo", {{"enabled", true}}}}));
    EXPECT_EQ(services_.calls, std::vector<std::string>{"language de"});
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"look: general", "echo: key_echo"}));
}

TEST_F(ConfigPatchTest, ARefusedPatchReachesNoListener) {
    HeardSections heard;
    const ConfigSubscription all = heard.Listen(config_, "all", {"telemetry", "hotkey_list", "general"});
    json deep = 1;
    for (int i = 0; i < 300; ++i)
        deep = json::array({std::move(deep)});
    EXPECT_FALSE(UpdateConfig(config_, json::array({json{{"general", {{"theme", "dark"}}}}})));
    EXPECT_FALSE(UpdateConfig(config_, {{"telemetry", {{"enabled", true}, {"deep", deep}}}, {"hotkey_list", {}}}));
    EXPECT_TRUE(heard.lines.empty());
    EXPECT_TRUE(services_.calls.empty());
}

TEST_F(ConfigPatchTest, ListenersAreToldOnTheUiThreadAndNotOnceUnsubscribed) {
    HeardSections heard;
    ConfigSubscription first = heard.Listen(config_, "first", {"general"});
    const ConfigSubscription second = heard.Listen(config_, "second", {"general"});

    services_.onUiThread = false;  // a script's change on its own thread
    ApplyConfigToServices(config_, {{"general", {{"theme", "dark"}}}});
    EXPECT_TRUE(heard.lines.empty()) << "posted to the UI thread";
    services_.RunUiQueue();
    EXPECT_EQ(heard.lines, (std::vector<std::string>{"first: general", "second: general"}));

    heard.lines.clear();
    services_.dispatchWindow = false;  // nothing to post to: told at once
    first.Reset();
    ApplyConfigToServices(config_, {{"general", {{"theme", "light"}}}});
    EXPECT_EQ(heard.lines, std::vector<std::string>{"second: general"});
}

TEST_F(ConfigPatchTest, AFailedSaveIsReportedAndTheChangeStillApplies) {
    // A plain file where the data folder was: the configuration file cannot be written.
    std::filesystem::remove_all(folder_.path());
    TempFolder::WriteFile(folder_.path(), "in the way");

    EXPECT_FALSE(
        UpdateConfig(config_, json::parse(R"({"telemetry": {"enabled": true, "endpoint": "https://r.example"}})")));
    EXPECT_EQ(services_.calls, std::vector<std::string>{"telemetry on https://r.example"});
    EXPECT_EQ(config_.GetConfig()["telemetry"]["endpoint"], "https://r.example");
    EXPECT_EQ(TempFolder::ReadFile(folder_.path()), "in the way");
    std::filesystem::remove(folder_.path());
    std::filesystem::create_directories(folder_.path());
}

TEST_F(ConfigPatchTest, ApplyingTheWholeConfigurationReachesEveryService) {
    ApplyCurrentConfig(config_);
    // The language stayed the one the store held.
    EXPECT_EQ(services_.calls, (std::vector<std::string>{"gestures", "hotkeys", "schedules", "telemetry off "}));

    // An imported file with another language.
    services_.calls.clear();
    ASSERT_TRUE(config_.Merge({{"general", {{"language", "de"}}}}));
    ApplyCurrentConfig(config_);
    EXPECT_EQ(services_.calls,
              (std::vector<std::string>{"language de", "gestures", "hotkeys", "schedules", "telemetry off "}));
}

// A change reaches each service through its section listener alone, once, however many of its sections
// changed and whichever thread made it.
TEST_F(ConfigPatchTest, AChangeReachesEachServiceOnceThroughItsSectionListener) {
    struct Case {
        const char* name;
        json patch;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"one switch of the hotkeys",
         {{"hotkey_list", json::array({{{"keys", "Ctrl+Shift+Q"}, {"action", "copy"}}})}},
         {"hotkeys"}},
        {"every section the gesture rules read",
         {{"global", {{"x", 1}}},
          {"gesture", {{"sensitive", 77}}},
          {"gesture_list", json::array()},
          {"match_custom", json::array({1})},
          {"match_global", json::array({2})},
          {"actions", json::array({{{"name", "b"}}})}},
         {"gestures"}},
        {"the language and the theme together",
         {{"general", {{"language", "fr"}, {"theme", "dark"}}}},
         {"language fr"}},
        {"the language and the schedules",
         {{"general", {{"language", "de"}}}, {"schedule", {{"enabled", true}}}},
         {"language de", "schedules"}},
    };
    for (const Case& c : cases) {
        services_.calls.clear();
        ASSERT_TRUE(UpdateConfig(config_, c.patch)) << c.name;
        EXPECT_EQ(services_.calls, c.expected) << c.name;
    }

    // A script's change on its own thread: posted to the UI thread, told there once.
    services_.calls.clear();
    services_.onUiThread = false;
    ASSERT_TRUE(config_.Set("hotkey_list", json::array()));
    ApplyConfigToServices(config_, {{"hotkey_list", json::array()}});
    EXPECT_TRUE(services_.calls.empty()) << "nothing before the UI thread runs";
    services_.RunUiQueue();
    EXPECT_EQ(services_.calls, std::vector<std::string>{"hotkeys"});
}

}  // namespace
}  // namespace quorv
