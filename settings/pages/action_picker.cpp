// The action picker: a face showing the chosen action's title and a popover listing every action of the
// Draft by group, with a search field. Each opening builds the list from the current Draft.

#include "settings/pages/action_picker.h"

#include <algorithm>
#include <utility>

#include "app/config/window_rules.h"
#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/popover.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

constexpr float kPickerListWidth = 360.0f;
constexpr float kPickerListHeight = 264.0f;

lumo::Color PickerAccent(const Page& page, float alpha) {
    lumo::Color c = MakePalette(page.dark).accent;
    c.a = alpha;
    return c;
}

// The search index of one open list: lower-case search text and the widget it shows or hides.
using PickerSearchIndex = std::vector<std::pair<std::string, std::weak_ptr<lumo::Widget>>>;

// Filled with the popover once it is open; a pick dismisses it through this.
struct PickerPopoverHandle {
    std::weak_ptr<lumo::OverlayEntry> entry;
};

struct PickerState {
    std::shared_ptr<const Page> page;
    std::string path;
    std::function<void()> onChanged;
    std::weak_ptr<lumo::Widget> face;
    std::weak_ptr<lumo::Text> faceLabel;
};

void PickAction(const PickerState& picker, const std::string& name, const std::string& title,
                const PickerPopoverHandle& popover) {
    WriteAt(picker.page->draft->config, picker.path, name);
    if (const auto label = picker.faceLabel.lock())
        label->setText(title);
    picker.page->post(ChangedAt(*picker.page->draft, {picker.path}));
    if (picker.onChanged)
        picker.onChanged();
    if (const auto entry = popover.entry.lock())
        entry->dismiss();
}

std::shared_ptr<lumo::Widget> PickerRow(const PickerState& picker, const std::string& name, const std::string& title,
                                        const std::string& groupTitle,
                                        const std::shared_ptr<PickerPopoverHandle>& popover, PickerSearchIndex& index) {
    const Page& page = *picker.page;
    auto titleLabel = page.Label(title, 14);
    titleLabel->setMaxLines(1);
    titleLabel->setEllipsis();
    auto nameLabel = page.Label(name, 12);
    nameLabel->setMaxLines(1);
    nameLabel->setEllipsis();
    nameLabel->setTextColor(page.mutedColor);
    auto texts = page.MakeColumn();
    texts->setSpacing(2);
    texts->addChild(titleLabel);
    texts->addChild(nameLabel);
    auto row = lumo::Row::create({Expand(1, texts)});
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    const nlohmann::json* stored = FindAt(page.draft->config, picker.path);
    const bool current = stored != nullptr && *stored == nlohmann::json(name);
    if (current) {
        auto check = page.Label("\xE2\x9C\x93", 16);
        check->setTextColor(PickerAccent(page, 1));
        row->addChild(check);
    }

    auto item = std::make_shared<lumo::InteractionContainer>();
    item->setChild(row);
    item->setPaddingSymmetric(10, 8);
    item->setCornerRadius(8);
    item->setFocusable(true);
    item->setButtonRole();
    item->setSemanticsLabel(title);
    item->hoverColor = PickerAccent(page, 0.1f);
    if (current)
        item->setBackgroundColor(PickerAccent(page, 0.12f));
    SetActivation(*item, [picker, name, title, popover] { PickAction(picker, name, title, *popover); });
    index.emplace_back(ToLowerAscii(name + " " + title + " " + groupTitle), item);
    return item;
}

void OpenPickerList(const PickerState& picker) {
    const auto face = picker.face.lock();
    if (!face)
        return;
    const Page& page = *picker.page;
    auto root = page.MakeColumn();
    root->setPadding(10);
    root->setSpacing(4);
    const std::string placeholder = page.tr("settings.gesture.action_search_placeholder");
    auto search = page.MakeTextField(placeholder);
    search->setHeight(36);
    root->addChild(search);

    auto list = page.MakeColumn();
    list->setSpacing(4);
    list->setPaddingLTRB(0, 0, 10, 0);
    auto scroll = lumo::SingleChildScrollView::create(list);
    scroll->setHeight(kPickerListHeight);
    scroll->setScrollbarColors(PickerAccent(page, 0.24f), PickerAccent(page, 0.38f));
    root->addChild(scroll);

    auto index = std::make_shared<PickerSearchIndex>();
    auto popover = std::make_shared<PickerPopoverHandle>();
    list->addChild(PickerRow(picker, "none", page.tr("native.none"), std::string(), popover, *index));

    const nlohmann::json& actions = ReadAt(page.draft->config, "/actions");
    for (const ActionGroup& group : GroupActions(actions)) {
        const std::string groupTitle = ActionGroupLabel(page, group.name);
        auto header = page.Label(groupTitle, 11);
        header->setTextColor(page.mutedColor);
        header->layoutBox().setMargin(lumo::LayoutEdge::Horizontal, 8);
        header->layoutBox().setMargin(lumo::LayoutEdge::Vertical, 6);
        list->addChild(header);
        std::string headerText = groupTitle + " ";
        for (const std::size_t i : group.indices) {
            const std::string name = actions[i].at("name").get<std::string>();
            const std::string title = page.ActionLabel(name);
            list->addChild(PickerRow(picker, name, title, groupTitle, popover, *index));
            headerText += name + " " + title + " ";
        }
        index->emplace_back(ToLowerAscii(headerText), header);
    }

    search->setOnChanged([index](const std::string& text) {
        const std::string query = ToLowerAscii(text);
        for (const auto& [searchText, weak] : *index)
            if (const auto widget = weak.lock())
                widget->setVisible(ActionSearchMatches(searchText, query));
    });

    popover->entry = lumo::openPopover(face, root, kPickerListWidth, {150, lumo::Easing(lumo::Curve::easeOutCubic)});
}

}  // namespace

std::string ActionGroupLabel(const Page& page, const std::string& group) {
    if (group.empty() || group == "custom")
        return page.tr("settings.actions.custom_group");
    for (const char* known :
         {"editing", "browser", "window", "capture", "text", "system", "tools", "quorv", "reminders"})
        if (group == known)
            return page.tr("settings.actions.group_" + group);
    return group;
}

std::string ActionGroupOf(const nlohmann::json& action) {
    const auto it = action.find("group");
    if (it == action.end() || !it->is_string() || it->get_ref<const std::string&>().empty())
        return "custom";
    return it->get<std::string>();
}

std::vector<ActionGroup> GroupActions(const nlohmann::json& actions) {
    std::vector<ActionGroup> groups;
    if (!actions.is_array())
        return groups;
    for (std::size_t i = 0; i < actions.size(); ++i) {
        const std::string name = ActionGroupOf(actions[i]);
        auto it = std::find_if(groups.begin(), groups.end(), [&](const ActionGroup& g) { return g.name == name; });
        if (it == groups.end())
            it = groups.insert(groups.end(), ActionGroup{name, {}});
        it->indices.push_back(i);
    }
    return groups;
}

bool ActionSearchMatches(const std::string& text, const std::string& loweredQuery) {
    return loweredQuery.empty() || text.find(loweredQuery) != std::string::npos;
}

void SetActivation(lumo::Widget& widget, std::function<void()> activate) {
    widget.setOnTap(activate);
    widget.setOnKey([activate](lumo::KeyEvent& key) {
        if (key.keyCode != lumo::kKeyEnter && key.keyCode != lumo::kKeySpace) {
            key.passedOn = true;  // Escape closes the popover around, Tab moves on
            return;
        }
        if (key.type == lumo::kEventKeyDown) {
            activate();
            key.handled = true;
        }
    });
}

std::string Page::ActionLabel(const std::string& name) const {
    if (language.is_array() && !language.empty() && language[0].is_object()) {
        const auto actions = language[0].find("actions");
        if (actions != language[0].end() && actions->is_object() && actions->contains(name))
            return tr("actions." + name);
    }
    return name;
}

std::shared_ptr<lumo::Widget> Page::ActionPicker(const std::string& path, std::function<void()> onChanged) const {
    const std::string value = ReadAs<std::string>(draft->config, path, ReadAs<std::string>(*config, path, "none"));
    const std::string shown = value == "none" ? tr("native.none") : ActionLabel(value);
    auto label = Label(shown, 14);
    label->setMaxLines(1);
    label->setEllipsis();
    auto chevron = std::make_shared<SettingsGlyph>(mutedColor, 0);
    auto row = lumo::Row::create({lumo::Expanded::create(1, label), chevron});
    row->setSpacing(8);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    row->setHeightPercent(100);

    const Palette palette = MakePalette(dark);
    auto face = std::make_shared<lumo::InteractionContainer>();
    face->setChild(row);
    face->setPaddingSymmetric(12, 0);
    face->setHeight(38);
    face->setCornerRadius(12);
    face->setBorder(1, tintColor);
    face->setBackgroundColor(lumo::lerpColor(surfaceColor, palette.background, 0.12f));
    face->setFocusable(true);
    face->setButtonRole();
    face->setSemanticsLabel(tr("settings.selection_toolbar.button_action"));
    face->hoverColor = PickerAccent(*this, 0.07f);

    const PickerState picker{std::make_shared<const Page>(*this), path, std::move(onChanged), face, label};
    SetActivation(*face, [picker] { OpenPickerList(picker); });
    return face;
}

}  // namespace quorv::settings
