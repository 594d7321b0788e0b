// The shipped defaults: every section, and every action that another section refers to exists.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "tests/support/loaded_resources.h"

namespace quorv {
namespace {

using nlohmann::json;

json EmbeddedDefaults() {
    const test_support::LoadedResources resources;
    const auto view = resources.Get("default_config.json");
    return view ? json::parse(view->text(), nullptr, false) : json();
}

TEST(DefaultConfigTest, HoldsTheSeventeenSections) {
    const json defaults = EmbeddedDefaults();
    ASSERT_TRUE(defaults.is_object());
    std::set<std::string> sections;
    for (const auto& [name, value] : defaults.items())
        sections.insert(name);
    EXPECT_EQ(sections,
              (std::set<std::string>{"actions", "find_mouse", "general", "ocr", "telemetry", "gesture", "gesture_list",
                                     "global", "hotkey_list", "input_stats", "key_echo", "match_custom", "match_global",
                                     "screen_edge", "schedule", "rerevire_dozez", "selection_toolbar"}));
    EXPECT_EQ(defaults["telemetry"], json::parse(R"({"enabled": false, "endpoint": ""})"));
    EXPECT_EQ(defaults["global"]["exclude"], json::parse(R"([{"type": "process", "value": "cstrike.exe"}])"));
    EXPECT_EQ(defaults["gesture_list"].size(), 36u);
    EXPECT_EQ(defaults["gesture_list"][4], json::parse(R"({"shape": "\\ UP", "path": "100,100 0,0"})"));
    EXPECT_EQ(defaults["hotkey_list"].size(), 12u);
    EXPECT_EQ(defaults["match_global"].size(), 21u);
    EXPECT_EQ(defaults["match_custom"].size(), 4u);
    EXPECT_EQ(defaults["schedule"]["tasks"].size(), 5u);
}

TEST(DefaultConfigTest, ActionsComeInTheirGroupsAndEveryReferenceResolves) {
    const json defaults = EmbeddedDefaults();
    ASSERT_TRUE(defaults.is_object());
    std::map<std::string, int> groups;
    std::set<std::string> names;
    for (const json& action : defaults["actions"]) {
        ++groups[action.at("group").get<std::string>()];
        EXPECT_TRUE(names.insert(action.at("name").get<std::string>()).second) << action["name"];
        EXPECT_FALSE(action.at("script").get<std::string>().empty());
    }
    EXPECT_EQ(names.size(), 83u);
    EXPECT_EQ(groups, (std::map<std::string, int>{{"editing", 4},
                                                  {"browser", 11},
                                                  {"window", 10},
                                                  {"capture", 6},
                                                  {"text", 10},
                                                  {"system", 15},
                                                  {"tools", 9},
                                                  {"quorv", 10},
                                                  {"reminders", 6},
                                                  {"custom", 2}}));

    std::set<std::string> shapes = {"WheelSwitchUp", "WheelSwitchDown"};
    for (const json& shape : defaults["gesture_list"])
        shapes.insert(shape.at("shape").get<std::string>());

    std::vector<std::string> actionRefs;
    const auto rules = [&](const json& list) {
        for (const json& rule : list) {
            actionRefs.push_back(rule.at("action"));
            EXPECT_TRUE(shapes.count(rule.at("shape").get<std::string>())) << rule;
        }
    };
    rules(defaults["match_global"]);
    for (const json& group : defaults["match_custom"])
        rules(group.at("list"));
    for (const json& hotkey : defaults["hotkey_list"])
        actionRefs.push_back(hotkey.at("action"));
    for (const json& task : defaults["schedule"]["tasks"])
        actionRefs.push_back(task.at("action"));
    for (const json& button : defaults["selection_toolbar"]["buttons"])
        actionRefs.push_back(button.at("action"));
    for (const auto& [name, corner] : defaults["screen_edge"]["corners"].items())
        actionRefs.push_back(corner["action"]);
    for (const auto& [name, edge] : defaults["screen_edge"]["edges"].items()) {
        for (const char* key : {"click", "scroll_up", "scroll_down"})
            actionRefs.push_back(edge.at(key));
    }
    for (const std::string& ref : actionRefs) {
        EXPECT_TRUE(ref == "none" || names.count(ref)) << ref;
    }
}

}  // namespace
}  // namespace quorv
