#include "settings/framework/settings_assets.h"

#include <stdexcept>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "settings/framework/json_utilities.h"

namespace quorv::settings {
namespace {

void CollectStringLeaves(const nlohmann::ordered_json& node, const std::string& pointer, nlohmann::json& out) {
    if (node.is_object()) {
        for (const auto& [key, value] : node.items())
            CollectStringLeaves(value, pointer + "/" + EscapePointerToken(key), out);
    } else if (node.is_string()) {
        out.push_back(pointer);
    }
}

std::string Require(const ResourceReader& read, std::string_view name, const char* missing) {
    std::optional<std::string> text = read(name);
    if (!text)
        throw std::runtime_error(missing);
    return std::move(*text);
}

}  // namespace

nlohmann::json LanguageFieldOrder(const nlohmann::ordered_json& value) {
    nlohmann::json order = nlohmann::json::array();
    CollectStringLeaves(value, "", order);
    return order;
}

void LoadStateAssets(nlohmann::json& state, const ResourceReader& read) {
    if (!state.is_object())
        state = nlohmann::json::object();
    if (!state.contains("toolbar_icons"))
        state["toolbar_icons"] =
            nlohmann::json::parse(Require(read, "selection_toolbar_icons.json", "Toolbar icons missing"));
    if (!state.contains("keyboard_layout"))
        state["keyboard_layout"] =
            nlohmann::json::parse(Require(read, "input_stats_keyboard.json", "Keyboard layout missing"));
    if (!state.contains("device_wallpaper"))
        state["device_wallpaper"] = Require(read, "rerevire_dozez_wallpaper.svg", "Device wallpaper missing");
    if (!state.contains("language_order")) {
        const auto languages =
            nlohmann::ordered_json::parse(Require(read, "default_language.json", "Default language missing"));
        if (!languages.is_array() || languages.empty())
            throw std::runtime_error("Default language missing");
        state["language_order"] = LanguageFieldOrder(languages.front());
    }
}

ResourceReader EmbeddedResources(const ResourceManager& resources) {
    return [&resources](std::string_view name) -> std::optional<std::string> {
        const auto view = resources.Get(name);
        if (!view)
            return std::nullopt;
        return std::string(view->text());
    };
}

}  // namespace quorv::settings
