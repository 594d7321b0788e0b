#include "settings/framework/settings_assets.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "tests/support/loaded_resources.h"

namespace quorv::settings {
namespace {

using nlohmann::json;

TEST(LanguageFieldOrder, StringLeavesInDocumentOrderWithEscapedTokens) {
    const auto table = nlohmann::ordered_json::parse(
        R"({"z": "last first", "menu": {"b": "B", "a": "A", "n": 3}, "a/b": {"c~d": "x"}, "list": ["no"]})");
    EXPECT_EQ(LanguageFieldOrder(table), (json{"/z", "/menu/b", "/menu/a", "/a~1b/c~0d"}));
    EXPECT_EQ(LanguageFieldOrder(nlohmann::ordered_json("only")), (json{""}));
}

TEST(LoadStateAssets, FillsOnlyMissingKeysAndNamesTheMissingFile) {
    std::map<std::string, std::string> files = {
        {"selection_toolbar_icons.json", R"({"zap": "<svg/>"})"},
        {"input_stats_keyboard.json", R"([{"code": "A", "label": "A", "x": 1, "y": 1}])"},
        {"rerevire_dozez_wallpaper.svg", "<svg>wall</svg>"},
        {"default_language.json", R"([{"menu": {"settings": "Settings"}, "metadata": {"key": "en_US"}}, {}])"},
    };
    int reads = 0;
    ResourceReader read = [&](std::string_view name) -> std::optional<std::string> {
        ++reads;
        const auto it = files.find(std::string(name));
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    json state = {{"keyboard_layout", "kept"}};
    LoadStateAssets(state, read);
    EXPECT_EQ(state["toolbar_icons"], (json{{"zap", "<svg/>"}}));
    EXPECT_EQ(state["keyboard_layout"], "kept");
    EXPECT_EQ(state["device_wallpaper"], "<svg>wall</svg>");
    EXPECT_EQ(state["language_order"], (json{"/menu/settings", "/metadata/key"}));
    EXPECT_EQ(reads, 3);
    LoadStateAssets(state, read);
    EXPECT_EQ(reads, 3) << "loaded once per state object";

    const std::pair<const char*, const char*> missing[] = {
        {"selection_toolbar_icons.json", "Toolbar icons missing"},
        {"input_stats_keyboard.json", "Keyboard layout missing"},
        {"rerevire_dozez_wallpaper.svg", "Device wallpaper missing"},
        {"default_language.json", "Default language missing"},
    };
    for (const auto& [file, message] : missing) {
        auto without = files;
        without.erase(file);
        ResourceReader partial = [&](std::string_view name) -> std::optional<std::string> {
            const auto it = without.find(std::string(name));
            return it == without.end() ? std::nullopt : std::optional<std::string>(it->second);
        };
        json empty = json::object();
        try {
            LoadStateAssets(empty, partial);
            ADD_FAILURE() << "no error without " << file;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), message);
        }
    }
}

TEST(ParsedText, TheSameTextIsMadeOnceAnotherTextAnewAndAFailureKeepsNothing) {
    int made = 0;
    const TextParser count = [&](const std::string& text) {
        ++made;
        return json::parse(text);
    };
    EXPECT_EQ(ParsedText("parsed_text_test_a.json", R"({"v": 1})", count), (json{{"v", 1}}));
    EXPECT_EQ(ParsedText("parsed_text_test_a.json", R"({"v": 1})", count), (json{{"v", 1}}));
    EXPECT_EQ(made, 1) << "the same text is parsed once";
    EXPECT_EQ(ParsedText("parsed_text_test_b.json", R"({"v": 1})", count), (json{{"v", 1}}));
    EXPECT_EQ(made, 2) << "another file is its own";
    EXPECT_EQ(ParsedText("parsed_text_test_a.json", R"({"v": 2})", count), (json{{"v", 2}}));
    EXPECT_EQ(ParsedText("parsed_text_test_a.json", R"({"v": 3})", count), (json{{"v", 3}})) << "same size";
    EXPECT_EQ(made, 4);

    EXPECT_THROW(ParsedText("parsed_text_test_a.json", "{broken", count), json::parse_error);
    EXPECT_EQ(ParsedText("parsed_text_test_a.json", R"({"v": 3})", count), (json{{"v", 3}}));
    EXPECT_EQ(made, 5) << "a text that failed replaced nothing";
    EXPECT_THROW(ParsedText("parsed_text_test_a.json", "{broken", count), json::parse_error);
    EXPECT_EQ(made, 6) << "and is not kept either";
}

TEST(LoadStateAssets, AFileChangedBetweenOpeningsIsSeenByTheNextLoad) {
    std::map<std::string, std::string> files = {
        {"selection_toolbar_icons.json", R"({"zap": "<svg/>"})"},
        {"input_stats_keyboard.json", R"([])"},
        {"rerevire_dozez_wallpaper.svg", "<svg/>"},
        {"default_language.json", R"([{"menu": {"settings": "Settings"}}])"},
        {"default_config.json", R"({"gesture": {"width": 4}})"},
    };
    ResourceReader read = [&](std::string_view name) -> std::optional<std::string> {
        const auto it = files.find(std::string(name));
        return it == files.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
    json first = json::object();
    LoadStateAssets(first, read);
    EXPECT_EQ(first["language_order"], (json{"/menu/settings"}));
    EXPECT_EQ(EmbeddedDefaults(read), (json{{"gesture", {{"width", 4}}}}));

    files["default_language.json"] = R"([{"menu": {"settings": "Settings", "about": "About"}}])";
    files["selection_toolbar_icons.json"] = R"({"zip": "<svg/>"})";
    files["default_config.json"] = R"({"gesture": {"width": 5}})";
    json second = json::object();
    LoadStateAssets(second, read);
    EXPECT_EQ(second["language_order"], (json{"/menu/settings", "/menu/about"}));
    EXPECT_EQ(second["toolbar_icons"], (json{{"zip", "<svg/>"}}));
    EXPECT_EQ(EmbeddedDefaults(read), (json{{"gesture", {{"width", 5}}}}));

    files["default_config.json"] = "{not json";
    EXPECT_EQ(EmbeddedDefaults(read), json::object()) << "a broken file gives no defaults";
    files.erase("default_config.json");
    EXPECT_EQ(EmbeddedDefaults(read), json::object());
    files["default_language.json"] = "[]";
    json third = json::object();
    try {
        LoadStateAssets(third, read);
        ADD_FAILURE() << "an empty language list loaded";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Default language missing");
    }
}

TEST(LoadStateAssets, TheEmbeddedFilesHoldWhatThePagesRead) {
    const test_support::LoadedResources resources;
    json state = json::object();
    LoadStateAssets(state, EmbeddedResources(resources));

    const json& icons = state["toolbar_icons"];
    ASSERT_TRUE(icons.is_object());
    EXPECT_EQ(icons.size(), 65u);
    ASSERT_TRUE(icons.contains("zap"));
    for (const auto& [name, svg] : icons.items()) {
        ASSERT_TRUE(svg.is_string()) << name;
        const std::string text = svg.get<std::string>();
        EXPECT_NE(text.find(R"(width="18" height="18" viewBox="0 0 24 24")"), std::string::npos) << name;
        EXPECT_NE(text.find("currentColor"), std::string::npos) << name;
    }

    const json& keys = state["keyboard_layout"];
    ASSERT_TRUE(keys.is_array());
    EXPECT_EQ(keys.size(), 108u);
    std::set<std::string> ids;
    for (const json& key : keys) {
        ASSERT_TRUE(key["code"].is_string() && key["label"].is_string()) << key.dump();
        const double x = key["x"], y = key["y"];
        EXPECT_GE(x, 1.0) << key.dump();
        EXPECT_LE(x + key.value("w", 1.0), 24.0) << key.dump();
        EXPECT_GE(y, 1.0) << key.dump();
        EXPECT_LE(y + key.value("h", 1.0), 7.5) << key.dump();
        if (key.contains("id"))
            EXPECT_TRUE(ids.insert(key["id"].get<std::string>()).second) << key.dump();
    }
    EXPECT_EQ(ids.size(), 8u) << "left and right Shift, Ctrl, Win and Alt";

    const std::string wallpaper = state["device_wallpaper"];
    EXPECT_NE(wallpaper.find(R"(width="800" height="450")"), std::string::npos);

    const json& order = state["language_order"];
    ASSERT_TRUE(order.is_array());
    ASSERT_FALSE(order.empty());
    EXPECT_TRUE(order.front().get<std::string>().starts_with("/"));
}

}  // namespace
}  // namespace quorv::settings
