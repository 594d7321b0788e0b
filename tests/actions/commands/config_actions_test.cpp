// Configuration get/toggle/set: the order store, save, services, windows over a recording store,
// the errors the scripts see, and a toggle through the real store that reaches config.json.
#include "actions/commands/config_actions.h"

#include <gtest/gtest.h>

#include <variant>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "actions/native/native_actions.h"
#include "app/config/config_manager.h"
#include "app/config/temp_folder.h"
#include "app/util/text_conversion.h"
#include "tests/app/runtime/counted_settings_push.h"

namespace quorv {
namespace {

using nlohmann::json;

// A configuration store that records every step in order.
class RecordingStore {
public:
    json document = {{"general", {{"prevent_sleep", false}, {"language", "en"}}}, {"key_echo", {{"enabled", true}}}};
    bool saveWorks = true;
    std::vector<std::string> steps;

    ConfigActionHost Host() {
        ConfigActionHost host;
        host.get = [this](std::string_view path) -> std::optional<json> {
            steps.push_back("get " + std::string(path));
            if (path.empty()) {
                return document;
            }
            const json::json_pointer pointer(PointerText(std::string(path)));
            if (!document.contains(pointer)) {
                return std::nullopt;
            }
            return document.at(pointer);
        };
        host.set = [this](std::string_view path, const json& value) {
            steps.push_back("set " + std::string(path) + "=" + value.dump());
            const std::string text(path);
            const std::size_t dot = text.rfind('.');
            const json::json_pointer parent(dot == std::string::npos ? std::string()
                                                                     : PointerText(text.substr(0, dot)));
            if (!document.contains(parent) || !document.at(parent).is_object()) {
                return false;
            }
            document.at(parent)[text.substr(dot == std::string::npos ? 0 : dot + 1)] = value;
            return true;
        };
        host.merge = [this](const json& patch) {
            steps.push_back("merge " + patch.dump());
            document.merge_patch(patch);
        };
        host.save = [this] {
            steps.push_back(saveWorks ? "save" : "save failed");
            return saveWorks;
        };
        host.snapshot = [this] { return document; };
        host.restore = [this](const json& whole) {
            steps.push_back("restore");
            document = whole;
        };
        host.applyToServices = [this](const json& patch) { steps.push_back("services " + patch.dump()); };
        host.applySettings = [this] { steps.push_back("windows"); };
        return host;
    }

private:
    // "a.b" as the JSON pointer "/a/b".
    static std::string PointerText(const std::string& path) {
        std::string pointer;
        for (const char c : path) {
            pointer += c == '.' ? '/' : c;
        }
        return pointer.insert(0, 1, '/');
    }
};

std::string ErrorText(const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        return error.what();
    }
    return "(no error)";
}

TEST(ConfigActionsTest, SetStoresSavesThenTellsServicesThenWindows) {
    RecordingStore store;
    const ConfigActionHost host = store.Host();
    EXPECT_EQ(SetConfigText(L"general.prevent_sleep", L"true", host).status, kStatusOk);
    EXPECT_EQ(store.steps, (std::vector<std::string>{"set general.prevent_sleep=true", "save",
                                                     R"(services {"general":{"prevent_sleep":true}})", "windows"}));
    EXPECT_EQ(GetConfigValue(L"general.prevent_sleep", host), json(true));

    store.steps.clear();
    EXPECT_EQ(SetConfigText(L"", LR"({"key_echo":{"enabled":false}})", host).status, kStatusOk);
    EXPECT_EQ(store.steps, (std::vector<std::string>{R"(merge {"key_echo":{"enabled":false}})", "save",
                                                     R"(services {"key_echo":{"enabled":false}})", "windows"}));
    EXPECT_EQ(store.document["key_echo"]["enabled"], false);
}

TEST(ConfigActionsTest, ValuesThatCannotBeStoredChangeNothing) {
    struct Case {
        const wchar_t* path;
        const wchar_t* value;
    };
    for (const Case& c : {Case{L"general.prevent_sleep", L"{not json"}, Case{L"nosuch.key", L"1"}, Case{L"", L"5"},
                          Case{L"", L"[1]"}}) {
        RecordingStore store;
        const json before = store.document;
        EXPECT_EQ(SetConfigText(c.path, c.value, store.Host()).status, kStatusInvalidArgument) << WideToUtf8(c.value);
        EXPECT_EQ(store.document, before);
        for (const std::string& step : store.steps) {
            EXPECT_TRUE(step.rfind("save", 0) != 0 && step.rfind("services", 0) != 0 && step != "windows") << step;
        }
    }
}

// A value of another JSON kind than the schema's for its key is refused as any other value that cannot be
// stored: the script gets the set_config error and nothing changes. Keys the schema does not describe and
// values of the right kind go through.
TEST(ConfigActionsTest, AValueOfAnotherKindThanTheSettingsIsRefused) {
    struct Case {
        const char* path;
        json value;
        bool stored;
    };
    const Case cases[] = {
        {"find_mouse.enabled", "yes", false},
        {"find_mouse.enabled", 1, false},
        {"general.theme", 7, false},
        {"gesture.start_distance", "far", false},
        {"key_echo.position_x_percent", "50", false},
        {"key_echo.position_anchor", true, false},
        {"find_mouse", json{{"enabled", "yes"}}, false},
        {"find_mouse", 5, false},
        {"", json{{"gesture", {{"enabled", true}, {"show_trail", "no"}}}}, false},
        {"find_mouse.enabled", false, true},
        {"gesture.start_distance", 12, true},
        {"key_echo.position_x_percent", 12.5, true},
        {"general.theme", "dark", true},
        {"find_mouse", json{{"enabled", false}, {"size", 90}}, true},
        {"", json{{"gesture", {{"enabled", false}}}}, true},
        {"general.some_new_key", "anything", true},
    };
    for (const Case& c : cases) {
        RecordingStore store;
        store.document["find_mouse"] = {{"enabled", true}};
        store.document["gesture"] = {{"enabled", true}};
        store.document["key_echo"]["position_x_percent"] = 4;
        const json before = store.document;
        NativeServices services;
        FillConfigCommands(services, store.Host());
        ActionContext context;
        const std::string error =
            ErrorText([&] { NativeActions::Run(SetConfigCall{c.path, c.value}, context, services); });
        const std::string what = std::string(c.path) + " = " + c.value.dump();
        EXPECT_EQ(error, c.stored ? "(no error)" : "Native action failed: set_config") << what;
        EXPECT_EQ(store.document != before, c.stored) << what;
    }
}

TEST(ConfigActionsTest, AFailedSaveIsAFailureAndTakesTheChangeBack) {
    RecordingStore store;
    store.saveWorks = false;
    const json before = store.document;
    EXPECT_EQ(SetConfigText(L"general.prevent_sleep", L"true", store.Host()).status, kStatusFailed);
    EXPECT_EQ(store.steps, (std::vector<std::string>{"set general.prevent_sleep=true", "save failed", "restore"}));
    EXPECT_EQ(store.document, before);

    store.steps.clear();
    EXPECT_EQ(ErrorText([&] { ToggleConfigValue(L"key_echo.enabled", store.Host()); }),
              "Native action failed: toggle_config");
    EXPECT_EQ(store.document, before);
}

TEST(ConfigActionsTest, GetAnswersTheValueOrNull) {
    RecordingStore store;
    const ConfigActionHost host = store.Host();
    EXPECT_EQ(GetConfigText(L"general.language", host).answer, R"("en")");
    EXPECT_EQ(GetConfigText(L"general.missing", host).answer, "null");
    EXPECT_EQ(GetConfigValue(L"general.missing", host), json(nullptr));
    EXPECT_EQ(GetConfigValue(L"", host), store.document);
    EXPECT_EQ(GetConfigValue(L"general", host)["language"], "en");
}

TEST(ConfigActionsTest, ToggleFlipsBooleansAndRefusesEverythingElse) {
    RecordingStore store;
    const ConfigActionHost host = store.Host();
    EXPECT_EQ(ToggleConfigValue(L"key_echo.enabled", host), json(false));
    EXPECT_EQ(store.document["key_echo"]["enabled"], false);
    EXPECT_EQ(store.steps.back(), "windows");
    EXPECT_EQ(ToggleConfigValue(L"key_echo.enabled", host), json(true));

    const json before = store.document;
    for (const wchar_t* path : {L"general", L"general.language", L"general.missing", L""}) {
        store.steps.clear();
        EXPECT_EQ(ErrorText([&] { ToggleConfigValue(path, host); }), "config.toggle requires a boolean field")
            << WideToUtf8(path);
        EXPECT_EQ(store.steps.size(), 1u);  // read only
    }
    EXPECT_EQ(store.document, before);
}

// The three methods through the dispatcher, over the recording store.
TEST(ConfigActionsTest, DispatcherRepliesAndErrors) {
    RecordingStore store;
    NativeServices services;
    FillConfigCommands(services, store.Host());
    ActionContext context;
    const auto value = [](const NativeValue& answer) {
        return std::holds_alternative<nlohmann::json>(answer) ? std::get<nlohmann::json>(answer) : json("<not JSON>");
    };
    EXPECT_TRUE(std::holds_alternative<std::monostate>(
        NativeActions::Run(SetConfigCall{"general.prevent_sleep", true}, context, services)));
    EXPECT_EQ(value(NativeActions::Run(GetConfigCall{"general.prevent_sleep"}, context, services)), json(true));
    EXPECT_EQ(value(NativeActions::Run(ToggleConfigCall{"general.prevent_sleep"}, context, services)), json(false));
    EXPECT_NO_THROW(NativeActions::Run(SetConfigCall{"", json{{"general", {{"language", "de"}}}}}, context, services));
    EXPECT_EQ(store.document["general"]["language"], "de");
    EXPECT_EQ(ErrorText([&] {
                  NativeActions::Run(SetConfigCall{"", 3}, context, services);
              }),
              "Native action failed: set_config");
    EXPECT_EQ(ErrorText([&] {
                  NativeActions::Run(SetConfigCall{"nosuch.key", 3}, context, services);
              }),
              "Native action failed: set_config");
    EXPECT_EQ(ErrorText([&] { NativeActions::Run(ToggleConfigCall{"general"}, context, services); }),
              "config.toggle requires a boolean field");
    store.saveWorks = false;
    EXPECT_EQ(ErrorText([&] {
                  NativeActions::Run(SetConfigCall{"general.prevent_sleep", true}, context, services);
              }),
              "Native action failed: set_config");
}

// The real store: a toggle reaches config.json.
TEST(ConfigActionsTest, ToggleThroughTheStoreRewritesTheFile) {
    quorv::testing::TempFolder folder;
    ConfigManager config;
    config.LoadWithDefaults(folder.path(), json{{"key_echo", {{"enabled", false}}}, {"general", json::object()}});
    const std::filesystem::path file = folder / ConfigManager::kFileName;
    ASSERT_EQ(json::parse(quorv::testing::TempFolder::ReadFile(file))["key_echo"]["enabled"], false);

    testing_support::CountedSettingsPush pushes;
    const ConfigActionHost host = DefaultConfigActionHost(config, pushes);
    EXPECT_EQ(ToggleConfigValue(L"key_echo.enabled", host), json(true));
    EXPECT_EQ(json::parse(quorv::testing::TempFolder::ReadFile(file))["key_echo"]["enabled"], true);
    EXPECT_EQ(ToggleConfigValue(L"key_echo.enabled", host), json(false));
    EXPECT_EQ(json::parse(quorv::testing::TempFolder::ReadFile(file))["key_echo"]["enabled"], false);
    EXPECT_EQ(pushes.count, 2) << "each change is pushed to the windows";

    // A section that does not exist: refused, and the file stays as it was.
    const std::string before = quorv::testing::TempFolder::ReadFile(file);
    EXPECT_EQ(SetConfigText(L"nosuch.key", L"1", host).status, kStatusInvalidArgument);
    EXPECT_EQ(quorv::testing::TempFolder::ReadFile(file), before);

    // A file that cannot be written (a plain file where the data folder was): the set fails and the
    // running configuration keeps the value the file held.
    std::filesystem::remove_all(folder.path());
    quorv::testing::TempFolder::WriteFile(folder.path(), "in the way");
    EXPECT_EQ(SetConfigText(L"key_echo.enabled", L"true", host).status, kStatusFailed);
    EXPECT_EQ(config.Get("key_echo.enabled"), json(false));
    EXPECT_EQ(pushes.count, 2) << "nothing refused or taken back is pushed";
    std::filesystem::remove(folder.path());
    std::filesystem::create_directories(folder.path());
}

}  // namespace
}  // namespace quorv
