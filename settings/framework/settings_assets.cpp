#include "settings/framework/settings_assets.h"

#include <cstddef>
#include <functional>
#include <map>
#include <mutex>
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

struct Parsed {
    std::size_t size = 0;
    std::size_t hash = 0;
    nlohmann::json value;
};

}  // namespace

nlohmann::json ParsedText(std::string_view name, const std::string& text, const TextParser& make) {
    static std::mutex mutex;
    static std::map<std::string, Parsed, std::less<>> kept;
    const std::size_t hash = std::hash<std::string_view>{}(text);
    {
        std::lock_guard lock(mutex);
        const auto it = kept.find(name);
        if (it != kept.end() && it->second.size == text.size() && it->second.hash == hash)
            return it->second.value;
    }
    nlohmann::json value = make(text);
    std::lock_guard lock(mutex);
    kept[std::string(name)] = Parsed{text.size(), hash, value};
    return value;
}

nlohmann::json LanguageFieldOrder(const nlohmann::ordered_json& value) {
    nlohmann::json order = nlohmann::json::array();
    CollectStringLeaves(value, "", order);
    return order;
}

void LoadStateAssets(nlohmann::json& state, const ResourceReader& read) {
    const TextParser parse = [](const std::string& text) { return nlohmann::json::parse(text); };
    if (!state.is_object())
        state = nlohmann::json::object();
    if (!state.contains("toolbar_icons")) {
        constexpr std::string_view kIcons = "selection_toolbar_icons.json";
        state["toolbar_icons"] = ParsedText(kIcons, Require(read, kIcons, "Toolbar icons missing"), parse);
    }
    if (!state.contains("keyboard_layout")) {
        constexpr std::string_view kKeyboard = "input_stats_keyboard.json";
        state["keyboard_layout"] = ParsedText(kKeyboard, Require(read, kKeyboard, "Keyboard layout missing"), parse);
    }
    if (!state.contains("device_wallpaper"))
        state["device_wallpaper"] = Require(read, "rerevire_dozez_wallpaper.svg", "Device wallpaper missing");
    if (!state.contains("language_order")) {
        constexpr std::string_view kLanguage = "default_language.json";
        // Only the order of the texts is kept, not the parsed table.
        state["language_order"] = ParsedText(
            kLanguage, Require(read, kLanguage, "Default language missing"), [](const std::string& text) {
                const auto languages = nlohmann::ordered_json::parse(text);
                if (!languages.is_array() || languages.empty())
                    throw std::runtime_error("Default language missing");
                return LanguageFieldOrder(languages.front());
            });
    }
}

nlohmann::json EmbeddedDefaults(const ResourceReader& read) {
    constexpr std::string_view kDefaults = "default_config.json";
    const std::optional<std::string> text = read(kDefaults);
    if (!text)
        return nlohmann::json::object();
    return ParsedText(kDefaults, *text, [](const std::string& source) {
        nlohmann::json defaults = nlohmann::json::parse(source, nullptr, false);
        return defaults.is_discarded() ? nlohmann::json::object() : defaults;
    });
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
