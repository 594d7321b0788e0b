#include "settings/pages/language_texts.h"

#include <algorithm>
#include <unordered_map>

#include "app/config/window_rules.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

constexpr float kLanguageHeaderExtent = 48;
constexpr float kLanguageLineExtent = 72;
constexpr const char* kLanguageSearchKey = "language_search";

// The token of a JSON pointer read back: "~1" is "/", "~0" is "~".
std::string UnescapeLanguageToken(const std::string& token) {
    std::string out;
    for (std::size_t i = 0; i < token.size(); ++i) {
        if (token[i] == '~' && i + 1 < token.size() && (token[i + 1] == '0' || token[i + 1] == '1')) {
            out += token[i + 1] == '1' ? '/' : '~';
            ++i;
        } else {
            out += token[i];
        }
    }
    return out;
}

struct LanguageCandidate {
    LanguageEntry entry;
    std::string value;
    std::size_t rank = 0;
};

void CollectLanguageTexts(const nlohmann::json& node, const std::string& pointer, const std::string& rel,
                          std::vector<LanguageCandidate>& out) {
    if (node.is_object()) {
        for (const auto& [k, v] : node.items())
            CollectLanguageTexts(v, pointer + "/" + EscapePointerToken(k), rel.empty() ? k : rel + "." + k, out);
    } else if (node.is_string()) {
        std::string key = pointer.substr(1);
        std::replace(key.begin(), key.end(), '/', '.');
        out.push_back({{pointer, rel, std::move(key)}, node.get<std::string>()});
    }
}

std::string LanguageSearchText(const Page& page) {
    const auto it = page.draft->texts.find(kLanguageSearchKey);
    return it == page.draft->texts.end() ? std::string() : ToLowerAscii(it->second);
}

}  // namespace

std::vector<LanguageRow> LanguageRows(const Page& page, std::size_t language) {
    const std::string search = LanguageSearchText(page);
    std::unordered_map<std::string, std::size_t> rank;
    std::vector<std::string> sectionNames;
    if (const auto order = page.state.find("language_order"); order != page.state.end() && order->is_array()) {
        for (const auto& item : *order) {
            if (!item.is_string())
                continue;
            const std::string path = item.get<std::string>();
            rank.try_emplace(path, rank.size());
            if (path.starts_with("/settings/")) {
                const std::string rest = path.substr(10);
                const std::string name = UnescapeLanguageToken(rest.substr(0, rest.find('/')));
                if (std::find(sectionNames.begin(), sectionNames.end(), name) == sectionNames.end())
                    sectionNames.push_back(name);
            }
        }
    }

    std::vector<LanguageRow> rows;
    const nlohmann::json& list = page.draft->languages;
    if (!list.is_array() || language >= list.size() || !list[language].is_object())
        return rows;
    const nlohmann::json& table = list[language];

    struct Section {
        const nlohmann::json* node;
        std::string path;
        std::string title;
    };
    std::vector<Section> sections;
    if (table.contains("menu"))
        sections.push_back({&table.at("menu"), "/menu", "MENU"});
    if (const auto settings = table.find("settings"); settings != table.end()) {
        if (settings->is_object())
            for (const auto& [name, value] : settings->items())
                if (std::find(sectionNames.begin(), sectionNames.end(), name) == sectionNames.end())
                    sectionNames.push_back(name);
        for (const auto& name : sectionNames)
            if (settings->is_object() && settings->contains(name))
                sections.push_back({&settings->at(name), "/settings/" + EscapePointerToken(name), name});
    }
    if (table.contains("actions"))
        sections.push_back({&table.at("actions"), "/actions", "ACTIONS"});

    for (const auto& section : sections) {
        std::vector<LanguageCandidate> candidates;
        CollectLanguageTexts(*section.node, section.path, std::string(), candidates);
        if (!search.empty())
            std::erase_if(candidates, [&](const LanguageCandidate& c) {
                return ToLowerAscii(section.title + " " + c.entry.key + " " + c.value).find(search) ==
                       std::string::npos;
            });
        for (auto& c : candidates) {
            const auto it = rank.find(c.entry.path);
            c.rank = it == rank.end() ? rank.size() : it->second;
        }
        std::stable_sort(candidates.begin(), candidates.end(),
                         [](const LanguageCandidate& a, const LanguageCandidate& b) { return a.rank < b.rank; });
        if (candidates.empty())
            continue;
        rows.push_back({section.title, {}});
        for (std::size_t i = 0; i < candidates.size(); i += 2) {
            LanguageRow line;
            line.entries.push_back(candidates[i].entry);
            if (i + 1 < candidates.size())
                line.entries.push_back(candidates[i + 1].entry);
            rows.push_back(std::move(line));
        }
    }
    return rows;
}

std::shared_ptr<lumo::Widget> LanguageItem(const std::shared_ptr<Page>& page, std::size_t language,
                                           const LanguageRow& row) {
    if (row.entries.empty()) {
        auto title = page->Label(row.title, 11);
        title->setFontWeight(lumo::FontWeight::Bold);
        title->setTextColor(page->mutedColor);
        auto rule = lumo::Container::create();
        rule->setHeight(1);
        rule->setBackgroundColor(page->tintColor);
        auto header = lumo::Row::create({title, Expand(1, rule)});
        header->setSpacing(12);
        header->setCrossAxisAlignment(lumo::kCrossCenter);
        header->setPaddingLTRB(0, 12, 0, 12);
        return header;
    }
    auto line = lumo::Row::create();
    line->setSpacing(16);
    for (const auto& entry : row.entries) {
        auto label = page->Label(entry.label, 12);
        label->setTextColor(page->mutedColor);
        label->setMaxLines(1);
        label->setEllipsis();
        label->setSemanticsLabel(entry.key);
        auto field = page->MakeTextField(std::string());
        field->setSemanticsLabel(entry.key + " value");
        field->setHeight(34.4f);
        const nlohmann::json& list = page->draft->languages;
        const nlohmann::json* value =
            list.is_array() && language < list.size() ? FindAt(list[language], entry.path) : nullptr;
        if (value != nullptr && value->is_string())
            field->setText(value->get<std::string>());
        field->setOnChanged([page, language, path = entry.path](const std::string& text) {
            nlohmann::json& languages = page->draft->languages;
            if (!languages.is_array() || language >= languages.size())
                return;
            WriteAt(languages[language], path, text);
            if (page->post)
                page->post(LanguagePatch{language, path, text});
        });
        auto cell = page->MakeColumn();
        cell->setSpacing(6);
        cell->addChild(label);
        cell->addChild(field);
        line->addChild(Expand(1, cell));
    }
    if (row.entries.size() == 1)
        line->addChild(Expand(1, lumo::Container::create()));
    return line;
}

LanguageTextList MakeLanguageTextList(const std::shared_ptr<Page>& page, std::size_t language) {
    auto rows = std::make_shared<std::vector<LanguageRow>>(LanguageRows(*page, language));
    auto view = lumo::ListView::create(static_cast<int>(rows->size()),
                                       [page, language, rows](int i) -> std::shared_ptr<lumo::Widget> {
                                           if (i < 0 || static_cast<std::size_t>(i) >= rows->size())
                                               return lumo::Container::create();
                                           return LanguageItem(page, language, (*rows)[i]);
                                       });
    view->setItemExtentBuilder([rows](int i) {
        const bool header = i >= 0 && static_cast<std::size_t>(i) < rows->size() && (*rows)[i].entries.empty();
        return header ? kLanguageHeaderExtent : kLanguageLineExtent;
    });
    view->setHeight(610);
    view->setSemanticsLabel("language-fields");
    LanguageTextList list;
    list.view = view;
    list.search = [page, language, rows, weak = std::weak_ptr<lumo::ListView>(view)](const std::string& text) {
        page->draft->texts[kLanguageSearchKey] = text;
        *rows = LanguageRows(*page, language);
        if (const auto shown = weak.lock()) {
            shown->setItemCount(static_cast<int>(rows->size()));
            shown->invalidateExtents();
            shown->markNeedsLayout();
            shown->invalidateItems();
            shown->setScrollOffset(0);
        }
    };
    return list;
}

}  // namespace quorv::settings
