#include "settings/pages/language_page.h"

#include <charconv>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/action_picker.h"
#include "settings/pages/language_texts.h"

namespace quorv::settings {
namespace {

constexpr const char* kLanguageIndexKey = "language_index";
constexpr const char* kLanguageCopyGlyph =
    "<rect x='9' y='9' width='13' height='13' rx='2'/><path d='M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 "
    "2v1'/>";
constexpr const char* kLanguageTrashGlyph =
    "<path d='M3 6h18M19 6v14c0 1-1 2-2 2H7c-1 0-2-1-2-2V6M8 6V4c0-1 1-2 2-2h4c1 0 2 1 2 2v2'/>";
const lumo::Color kLanguageErrorRed = lumo::Color::fromRgb(0xEF4444);

using SharedPage = std::shared_ptr<Page>;

std::string LanguageMeta(const nlohmann::json& language, const char* field) {
    if (!language.is_object())
        return {};
    const auto meta = language.find("metadata");
    if (meta == language.end() || !meta->is_object())
        return {};
    const auto value = meta->find(field);
    return value != meta->end() && value->is_string() ? value->get<std::string>() : std::string();
}

void SetLanguageMeta(nlohmann::json& language, const char* field, const std::string& value) {
    if (!language.is_object())
        return;
    if (!language["metadata"].is_object())
        language["metadata"] = nlohmann::json::object();
    language["metadata"][field] = value;
}

// True when a language other than `except` has the identifier.
bool LanguageKeyTaken(const nlohmann::json& languages, const std::string& key, std::size_t except) {
    for (std::size_t i = 0; i < languages.size(); ++i)
        if (i != except && LanguageMeta(languages[i], "key") == key)
            return true;
    return false;
}

std::size_t SelectedLanguage(const Draft& draft) {
    std::size_t index = 0;
    if (const auto it = draft.texts.find(kLanguageIndexKey); it != draft.texts.end()) {
        const std::string& text = it->second;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), index);
        if (error != std::errc() || end != text.data() + text.size())
            index = 0;
    }
    return index < draft.languages.size() ? index : 0;
}

void PostLanguageList(const Page& page) {
    if (page.post)
        page.post(LanguageChanged{page.draft->languages});
}

void PostLanguageRefresh(const Page& page) {
    if (page.post)
        page.post(NativeCommand{RefreshPages{}});
}

void SelectLanguage(const Page& page, std::size_t index) {
    page.draft->texts[kLanguageIndexKey] = std::to_string(index);
    PostLanguageRefresh(page);
}

void ReorderLanguages(const Page& page, std::size_t from, std::size_t to) {
    nlohmann::json& languages = page.draft->languages;
    if (from == to || from >= languages.size() || to >= languages.size())
        return;
    nlohmann::json moved = std::move(languages[from]);
    languages.erase(languages.begin() + static_cast<std::ptrdiff_t>(from));
    languages.insert(languages.begin() + static_cast<std::ptrdiff_t>(to), std::move(moved));
    page.draft->texts[kLanguageIndexKey] = std::to_string(to);
    PostLanguageList(page);
    PostLanguageRefresh(page);
}

std::shared_ptr<lumo::TextField> CloneField(const Page& page, const std::string& placeholder) {
    auto field = page.MakeTextField(placeholder);
    field->setHeight(38);
    return field;
}

void OpenCloneDialog(const SharedPage& page, std::size_t index, const std::shared_ptr<lumo::Widget>& anchor) {
    auto body = page->MakeColumn();
    body->setSpacing(8);
    body->addChild(page->Label(page->tr("settings.language.clone_key_label"), 12));
    auto keyField = CloneField(*page, "fr_FR");
    body->addChild(keyField);
    body->addChild(page->Label(page->tr("settings.language.clone_name_label"), 12));
    auto nameField = CloneField(*page, "Francais");
    body->addChild(nameField);
    auto error = page->Label(page->tr("native.invalid_value"), 13);
    error->setTextColor(kLanguageErrorRed);
    error->setVisible(false);
    body->addChild(error);
    page->Modal(
        anchor, page->tr("settings.common.clone"), std::string(), body,
        [page, index, keys = std::weak_ptr<lumo::TextField>(keyField),
         names = std::weak_ptr<lumo::TextField>(nameField), errors = std::weak_ptr<lumo::Widget>(error)] {
            const auto keyShown = keys.lock();
            const auto nameShown = names.lock();
            nlohmann::json& languages = page->draft->languages;
            if (!keyShown || !nameShown || index >= languages.size())
                return true;
            const std::string key = keyShown->text;
            const std::string name = nameShown->text;
            if (key.empty() || name.empty() || LanguageKeyTaken(languages, key, languages.size())) {
                if (const auto line = errors.lock())
                    line->setVisible(true);
                return false;
            }
            nlohmann::json copy = languages[index];
            SetLanguageMeta(copy, "key", key);
            SetLanguageMeta(copy, "name", name);
            languages.push_back(std::move(copy));
            page->draft->texts[kLanguageIndexKey] = std::to_string(languages.size() - 1);
            PostLanguageList(*page);
            PostLanguageRefresh(*page);
            return true;
        },
        false, 416, true);
    keyField->requestFocus();
}

std::shared_ptr<lumo::Widget> LanguageListRow(const SharedPage& page, std::size_t index, std::size_t selected) {
    const Palette palette = MakePalette(page->dark);
    const nlohmann::json& language = page->draft->languages[index];
    const std::string name = LanguageMeta(language, "name");
    const std::string key = LanguageMeta(language, "key");

    auto nameLabel = page->Label(name, 14);
    nameLabel->setFontWeight(lumo::FontWeight::SemiBold);
    nameLabel->setMaxLines(1);
    nameLabel->setEllipsis();
    auto keyLabel = page->Label(key, 11);
    keyLabel->setTextColor(page->mutedColor);
    auto texts = lumo::Column::create({nameLabel, keyLabel});
    texts->setSpacing(2);
    auto body = std::make_shared<lumo::InteractionContainer>();
    body->setChild(texts);
    body->setHeight(52);
    body->setPadding(8);
    body->setFocusable(true);
    body->setButtonRole();
    body->setSemanticsLabel(name + "\n" + key);
    SetActivation(*body, [page, index] { SelectLanguage(*page, index); });

    auto handle = lumo::Draggable::create(LanguageDrag{index}, body);
    handle->setFeedback(page->DragChip(name + "\n" + key), 220, 64);

    auto clone = std::make_shared<IconButton>(*page, page->tr("settings.common.clone"), kLanguageCopyGlyph, false, 12);
    clone->setWidth(24);
    clone->setOnTap([page, index, weak = std::weak_ptr<IconButton>(clone)] {
        if (const auto anchor = weak.lock())
            OpenCloneDialog(page, index, anchor);
    });
    auto remove =
        std::make_shared<IconButton>(*page, page->tr("settings.common.delete"), kLanguageTrashGlyph, true, 12);
    remove->setWidth(24);
    remove->setVisible(page->draft->languages.size() >= 2);
    remove->setOnTap([page, index, weak = std::weak_ptr<IconButton>(remove)] {
        const auto anchor = weak.lock();
        if (!anchor)
            return;
        page->Confirm(anchor, page->tr("settings.common.delete"), page->tr("settings.common.delete_confirm"),
                      [page, index] {
                          nlohmann::json& languages = page->draft->languages;
                          if (languages.size() < 2 || index >= languages.size())
                              return;
                          languages.erase(languages.begin() + static_cast<std::ptrdiff_t>(index));
                          page->draft->texts[kLanguageIndexKey] = "0";
                          PostLanguageList(*page);
                          PostLanguageRefresh(*page);
                      });
    });

    auto line = lumo::Row::create({Expand(1, handle), clone, remove});
    line->setSpacing(3);
    line->setCrossAxisAlignment(lumo::kCrossCenter);
    auto row = std::make_shared<lumo::InteractionContainer>();
    row->setChild(line);
    row->setCornerRadius(12);
    row->hoverColor = lumo::withAlpha(palette.accent, 0.06f);
    row->setOnTap([page, index] { SelectLanguage(*page, index); });
    const std::weak_ptr<lumo::Widget> weakRow = row;
    handle->setOnDragStart([weakRow] {
        if (const auto shown = weakRow.lock())
            shown->setOpacity(0.4f);
    });
    handle->setOnDragEnd([weakRow](bool) {
        if (const auto shown = weakRow.lock())
            shown->setOpacity(1.0f);
    });

    auto target = MakeListDropTarget(row);
    target->setCornerRadius(12);
    if (index == selected) {
        target->setBorder(1, lumo::withAlpha(palette.accent, 0.34f));
        target->setBackgroundColor(lumo::withAlpha(palette.accent, 0.12f));
    }
    target->setWillAccept([](const std::any& data) { return std::any_cast<LanguageDrag>(&data) != nullptr; });
    target->bind<LanguageDrag>(*page, index,
                               [page](std::size_t from, std::size_t to) { ReorderLanguages(*page, from, to); });
    return target;
}

// The name or identifier field of the selected language. The name is stored while it is typed unless it is
// empty (then the field is marked until it has text again); the identifier is stored when the field loses
// the focus, unless it is empty or another language has it. Leaving either field posts the list.
std::shared_ptr<lumo::Widget> LanguageMetaField(const SharedPage& page, std::size_t selected, const char* field) {
    auto label = page->Label(page->tr(std::string("settings.language.") + field + "_label"), 11);
    label->setTextColor(page->mutedColor);
    auto input = page->MakeTextField(std::string());
    input->setHeight(36);
    input->setText(LanguageMeta(page->draft->languages[selected], field));
    // A field of another language must not take over this one's text when the page is rebuilt.
    input->setKey(std::string("language-") + field + "-" + std::to_string(selected) + "-" +
                  LanguageMeta(page->draft->languages[selected], "key"));
    const bool isName = std::string_view(field) == "name";
    const std::weak_ptr<lumo::TextField> weak = input;
    if (isName)
        input->setOnChanged([page, selected, weak](const std::string& text) {
            nlohmann::json& languages = page->draft->languages;
            if (selected >= languages.size())
                return;
            if (!text.empty())
                SetLanguageMeta(languages[selected], "name", text);
            if (const auto shown = weak.lock()) {
                const auto border =
                    lumo::ColorSpec::fromColor(text.empty() ? kLanguageErrorRed : lumo::Color{0, 0, 0, 0});
                shown->setBorderColor(border);
                shown->setFocusedBorderColor(border);
            }
        });
    input->setOnFocusChange([page, selected, weak, field, isName](bool focused) {
        const auto shown = weak.lock();
        nlohmann::json& languages = page->draft->languages;
        if (focused || !shown || selected >= languages.size())
            return;
        const std::string text = shown->text;
        const bool valid = !text.empty() && (isName || !LanguageKeyTaken(languages, text, selected));
        if (valid)
            SetLanguageMeta(languages[selected], field, text);
        else
            shown->setText(LanguageMeta(languages[selected], field));
        const auto clear = lumo::ColorSpec::fromColor({0, 0, 0, 0});
        shown->setBorderColor(clear);
        shown->setFocusedBorderColor(clear);
        PostLanguageList(*page);
    });
    auto cell = lumo::Column::create({label, input});
    cell->setSpacing(4);
    return cell;
}

std::shared_ptr<lumo::Widget> LanguagePanel(const Page& page, const std::shared_ptr<lumo::Widget>& content) {
    auto panel = lumo::Container::create(content);
    panel->setBorder(1, page.tintColor);
    panel->setCornerRadius(16);
    panel->setBackgroundColor(page.surfaceColor);
    return panel;
}

}  // namespace

void BuildLanguage(const Page& source, const std::shared_ptr<lumo::Column>& column) {
    Draft& draft = *source.draft;
    if (draft.languages.is_null())
        draft.languages = source.language;
    if (!draft.languages.is_array() || draft.languages.empty())
        return;
    const auto page = std::make_shared<Page>(source);
    const std::size_t selected = SelectedLanguage(draft);
    const Palette palette = MakePalette(page->dark);

    // Left: the languages.
    auto title = page->Label(page->tr("settings.nav.language"), 13);
    title->setFontWeight(lumo::FontWeight::Bold);
    title->setTextColor(page->mutedColor);
    auto reset = page->MakeButton("\xE2\x9F\xB3", nullptr);
    reset->setTextVariant();
    reset->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(page->mutedColor));
    reset->setSize(28, 28);
    reset->setSemanticsLabel(page->tr("settings.common.reset"));
    reset->setOnTap([page, weak = std::weak_ptr<lumo::Button>(reset)] {
        if (const auto anchor = weak.lock())
            page->Confirm(anchor, page->tr("settings.common.reset"), page->tr("settings.common.reset_confirm"), [page] {
                if (page->post)
                    page->post(NativeCommand{ResetSection{"language"}});
            });
    });
    auto header = lumo::Row::create({Expand(1, title), reset});
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    header->setPaddingSymmetric(16, 12);
    auto rows = lumo::Column::create();
    rows->setSpacing(6);
    rows->setPadding(10);
    for (std::size_t i = 0; i < draft.languages.size(); ++i)
        rows->addChild(LanguageListRow(page, i, selected));
    auto scroller = lumo::SingleChildScrollView::create(rows);
    scroller->setHeight(708);
    scroller->setScrollbarColors(lumo::withAlpha(palette.accent, 0.36f), lumo::withAlpha(palette.accent, 0.52f));
    auto left = lumo::Column::create({header, scroller});
    left->setWidth(280);

    // Right: search, name and identifier, texts.
    LanguageTextList texts = MakeLanguageTextList(page, selected);
    auto search = page->MakeTextField(page->tr("settings.language.search_placeholder"));
    search->setHeight(36);
    if (const auto typed = draft.texts.find("language_search"); typed != draft.texts.end())
        search->setText(typed->second);
    search->setOnChanged(texts.search);
    auto searchRow = lumo::Row::create({std::make_shared<SettingsGlyph>(page->mutedColor, 2), Expand(1, search)});
    searchRow->setSpacing(8);
    searchRow->setCrossAxisAlignment(lumo::kCrossCenter);
    searchRow->setPaddingSymmetric(8, 0);
    auto meta = lumo::Row::create(
        {Expand(2, LanguageMetaField(page, selected, "name")), Expand(1, LanguageMetaField(page, selected, "key"))});
    meta->setSpacing(12);
    auto right = lumo::Column::create({searchRow, meta, texts.view});
    right->setSpacing(12);
    right->setPadding(16);

    auto layout = lumo::Row::create({LanguagePanel(*page, left), Expand(1, LanguagePanel(*page, right))});
    layout->setSpacing(14);
    layout->setCrossAxisAlignment(lumo::kCrossStart);
    column->addChild(layout);
}

}  // namespace quorv::settings
