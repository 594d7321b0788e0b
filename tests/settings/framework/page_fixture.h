#pragma once
// A settings Page as the host makes it, for tests of the page layer: the embedded defaults as both the
// default and the edited configuration, the en_US texts, the light palette, and a post function that
// records every message.

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/resources/resource_manager.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/draft.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings::test {

inline nlohmann::json EnglishTable() {
    ResourceManager::Instance().Load();
    const auto text = EmbeddedResources()("default_language.json");
    for (const auto& table : nlohmann::json::parse(text.value()))
        if (table["metadata"]["key"] == "en_US")
            return table;
    return nlohmann::json::object();
}

struct PageFixture {
    explicit PageFixture(const std::string& path = "/gesture", bool dark = false) {
        ResourceManager::Instance().Load();
        page.draft = std::make_shared<Draft>();
        page.config = nlohmann::json::parse(EmbeddedResources()("default_config.json").value());
        page.draft->config = page.config;
        page.state = nlohmann::json::object();
        page.language = nlohmann::json::array();
        page.path = path;
        static const nlohmann::json english = EnglishTable();
        page.tr = MakeTextFunction(english);
        page.post = [posted = posted](nlohmann::json message) { posted->push_back(std::move(message)); };
        page.dark = dark;
        const Palette palette = MakePalette(dark);
        page.textColor = palette.text;
        page.mutedColor = palette.mutedText;
        page.surfaceColor = palette.surface;
        page.tintColor = palette.tint;
    }

    std::shared_ptr<lumo::Column> Column() const { return page.MakeColumn(); }
    nlohmann::json& Config() { return page.draft->config; }
    std::vector<std::string> Actions() const {
        std::vector<std::string> actions;
        for (const auto& m : *posted)
            actions.push_back(m.value("action", std::string()));
        return actions;
    }

    std::shared_ptr<std::vector<nlohmann::json>> posted = std::make_shared<std::vector<nlohmann::json>>();
    Page page;
};

// Replaces the field's text as a user edit does: the change callback runs.
inline void TypeInto(lumo::TextField& field, const std::string& text) {
    field.setText(text);
    field.notifyTextChanged();
}

// Every widget of a tree, depth first.
inline void Collect(const std::shared_ptr<lumo::Widget>& widget, std::vector<std::shared_ptr<lumo::Widget>>& out) {
    out.push_back(widget);
    widget->forEachChild([&out](const std::shared_ptr<lumo::Widget>& child) { Collect(child, out); });
}

template <typename T>
std::vector<std::shared_ptr<T>> All(const std::shared_ptr<lumo::Widget>& root) {
    std::vector<std::shared_ptr<lumo::Widget>> widgets;
    Collect(root, widgets);
    std::vector<std::shared_ptr<T>> found;
    for (const auto& widget : widgets)
        if (auto typed = std::dynamic_pointer_cast<T>(widget))
            found.push_back(typed);
    return found;
}

}  // namespace quorv::settings::test
