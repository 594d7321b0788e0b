#include "settings/pages/actions_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <optional>

#include "app/config/window_rules.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/action_drop_grid.h"
#include "settings/pages/action_editor.h"
#include "settings/pages/action_picker.h"

namespace quorv::settings {
namespace {

constexpr const char* kActionSearchKey = "action_search";
constexpr const char* kActionTrashGlyph =
    "<path d='M3 6h18'/><path d='M8 6V4h8v2'/><path d='M19 6l-1 14H6L5 6'/><path d='M10 11v6M14 11v6'/>";

using ActionCardIndex = std::vector<std::pair<std::string, std::weak_ptr<lumo::Widget>>>;

lumo::Color ActionsAccent(const Page& page, float alpha) {
    lumo::Color c = MakePalette(page.dark).accent;
    c.a = alpha;
    return c;
}

// The index of an existing action named by the last segment of an editor path: decimal digits only,
// within the list. Anything else has no editor.
std::optional<std::size_t> EditorPathIndex(const std::string& path, const nlohmann::json& actions) {
    const std::string segment = path.substr(path.rfind('/') + 1);
    int value = 0;
    const auto [end, error] = std::from_chars(segment.data(), segment.data() + segment.size(), value);
    if (segment.empty() || segment[0] == '-' || error != std::errc() || end != segment.data() + segment.size())
        return std::nullopt;
    if (!actions.is_array() || static_cast<std::size_t>(value) >= actions.size())
        return std::nullopt;
    return static_cast<std::size_t>(value);
}

void BeginActionEdit(Draft& draft, std::int32_t index, nlohmann::json action) {
    draft.editorSerial += 1;
    draft.runError.clear();
    draft.saveError.clear();
    draft.editIndex = index;
    draft.editAction = std::move(action);
}

std::shared_ptr<lumo::Widget> ScriptPreview(const Page& page, const std::string& script) {
    auto text = page.Label(script, 12);
    text->setFontFamily("Consolas");
    text->setMaxLines(1);
    text->setEllipsis();
    text->setTextColor(page.mutedColor);
    auto box = lumo::Container::create(text);
    box->setPaddingSymmetric(10, 6);
    box->setMinSize(0, 30);
    box->setCornerRadius(8);
    box->setBackgroundColor(MakePalette(page.dark).border);
    return box;
}

std::shared_ptr<lumo::Text> CardTitle(const Page& page, const std::string& name) {
    auto title = page.Label(page.ActionLabel(name), 16);
    title->setFontWeight(lumo::FontWeight::Bold);
    title->setMaxLines(1);
    title->setEllipsis();
    return title;
}

std::shared_ptr<lumo::Widget> CardFeedback(const Page& page, const std::string& name, const std::string& script) {
    auto subtitle = page.Label(name, 12);
    subtitle->setTextColor(page.mutedColor);
    auto column = page.MakeColumn();
    column->setSpacing(6);
    column->addChild(CardTitle(page, name));
    column->addChild(subtitle);
    column->addChild(ScriptPreview(page, script));
    auto box = lumo::Container::create(column);
    box->setPadding(12);
    box->setCornerRadius(12);
    box->setBorder(1, ActionsAccent(page, 1));
    box->setBackgroundColor(page.surfaceColor);
    return box;
}

// One action's draggable card; its search text and draggable join the index.
std::shared_ptr<lumo::Widget> ActionCard(const std::shared_ptr<const Page>& shared, const nlohmann::json& action,
                                         std::size_t i, const std::string& groupTitle, ActionCardIndex& index,
                                         const std::string& query) {
    const Page& page = *shared;
    const std::string name = action.at("name").get<std::string>();
    const auto scriptIt = action.find("script");
    const std::string script = scriptIt != action.end() && scriptIt->is_string() ? scriptIt->get<std::string>() : "";

    auto remove = std::make_shared<IconButton>(page, page.tr("settings.common.delete"), kActionTrashGlyph, false, 14);
    remove->setOpacity(0);
    auto titleRow = lumo::Row::create({lumo::Expanded::create(1, CardTitle(page, name)), remove});
    titleRow->setSpacing(8);
    auto subtitle = page.Label(name, 11);
    subtitle->setMaxLines(1);
    subtitle->setEllipsis();
    subtitle->setTextColor(page.mutedColor);
    auto body = page.MakeColumn();
    body->setSpacing(6);
    body->addChild(titleRow);
    body->addChild(subtitle);
    body->addChild(ScriptPreview(page, script));

    auto card = std::make_shared<lumo::InteractionContainer>();
    card->setChild(body);
    card->hoverColor = ActionsAccent(page, 0.07f);
    card->hoverOffset = {0, -2};
    card->setPadding(12);
    card->setCornerRadius(12);
    card->setBorder(1, page.tintColor);
    card->setFocusable(true);
    card->setButtonRole();
    card->setSemanticsLabel(page.ActionLabel(name));
    SetActivation(*card, [shared, i] {
        const nlohmann::json* actions = FindAt(shared->draft->config, "/actions");
        if (!actions || !actions->is_array() || i >= actions->size())
            return;
        BeginActionEdit(*shared->draft, static_cast<std::int32_t>(i), (*actions)[i]);
        shared->post(NativeCommand{RefreshPages{}});
    });

    auto flags = std::make_shared<std::array<bool, 3>>();
    std::weak_ptr<lumo::Widget> weakRemove = remove;
    auto flag = [flags, weakRemove](std::size_t which) {
        return [flags, weakRemove, which](bool on) {
            (*flags)[which] = on;
            if (const auto button = weakRemove.lock())
                button->setOpacity((*flags)[0] || (*flags)[1] || (*flags)[2] ? 1.0f : 0.0f);
        };
    };
    card->setOnHover(flag(0));
    card->setOnFocusChange(flag(1));
    remove->setOnFocusChange(flag(2));
    remove->setOnTap([shared, i, weakRemove] {
        const auto anchor = weakRemove.lock();
        if (!anchor)
            return;
        shared->Confirm(anchor, shared->tr("settings.common.delete"), shared->tr("settings.common.delete_confirm"),
                        [post = shared->post, i] {
                            post(DeleteAction{static_cast<std::int64_t>(i)});
                        });
    });

    auto draggable = lumo::Draggable::create(ActionDrag{i}, card);
    draggable->setFocusable(false);
    draggable->setWidthPercent(49.2f);
    draggable->layoutBox().setFlexShrink(0);
    std::weak_ptr<lumo::Draggable> weakDrag = draggable;
    std::weak_ptr<lumo::Widget> weakCard = card;
    draggable->setOnDragStart([shared, name, script, weakDrag, weakCard] {
        if (const auto drag = weakDrag.lock())
            drag->setFeedback(CardFeedback(*shared, name, script), drag->frame().width, drag->frame().height);
        if (const auto c = weakCard.lock())
            c->setOpacity(0.25f);
    });
    draggable->setOnDragEnd([weakCard](bool) {
        if (const auto c = weakCard.lock())
            c->setOpacity(1);
    });

    const std::string searchText = ToLowerAscii(name + " " + page.ActionLabel(name) + " " + groupTitle);
    draggable->setVisible(ActionSearchMatches(searchText, query));
    index.emplace_back(searchText, draggable);
    return draggable;
}

void StartNewAction(const Page& page, const std::string& group) {
    nlohmann::json action = {
        {"name", FreeActionName(page.draft->config.value("actions", nlohmann::json::array()))},
        {"group", group},
        {"script", kNewActionScript},
    };
    BeginActionEdit(*page.draft, -1, std::move(action));
    page.post(NativeCommand{RefreshPages{}});
}

void GroupCard(const std::shared_ptr<const Page>& shared, const std::shared_ptr<lumo::Column>& column,
               const nlohmann::json& actions, const ActionGroup& group, ActionCardIndex& index,
               const std::string& query) {
    const Page& page = *shared;
    auto inner = page.Section(column, std::string());
    const std::string groupTitle = ActionGroupLabel(page, group.name);
    auto title = page.Label(groupTitle, 16);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    auto header = lumo::Row::create({Expand(1, title)});
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    inner->addChild(header);

    // Two cards per row at any width: each card is 49.2 % wide and the rest of the row lies between
    // them (a fixed gap of 12 beside two such cards would overflow rows narrower than 750).
    auto wrap = page.MakeColumn();
    wrap->layoutBox().setFlexDirection(lumo::kFlexRow);
    wrap->layoutBox().setFlexWrap(true);
    wrap->layoutBox().setGap(lumo::LayoutGutter::All, 0);
    wrap->layoutBox().setGap(lumo::LayoutGutter::Row, 12);
    wrap->layoutBox().setJustifyContent(lumo::LayoutJustify::SpaceBetween);
    auto grid = std::make_shared<ActionDropGrid>(ActionsAccent(page, 1), actions.size());
    grid->setChild(wrap);
    grid->Bind(shared, group.name);
    for (const std::size_t i : group.indices) {
        auto card = ActionCard(shared, actions[i], i, groupTitle, index, query);
        wrap->addChild(card);
        grid->entries.push_back({i, card});
    }

    const std::string addLabel = page.tr("settings.gesture.add_action");
    auto add = page.MakeButton("+  " + addLabel, [shared, name = group.name] { StartNewAction(*shared, name); });
    add->setOutlinedVariant();
    add->setHeight(32);
    add->layoutBox().setFlexShrink(0);
    add->setSemanticsLabel(addLabel);
    if (group.indices.empty()) {
        add->setHeight(56);
        add->setWidthPercent(100);
        wrap->addChild(add);
    } else {
        header->addChild(add);
    }
    grid->addAnchor = add;
    inner->addChild(grid);
}

}  // namespace

std::string FreeActionName(const nlohmann::json& actions) {
    auto taken = [&actions](const std::string& name) {
        if (actions.is_array())
            for (const auto& action : actions)
                if (action.is_object() && action.value("name", nlohmann::json()) == name)
                    return true;
        return false;
    };
    std::string name = "new_action";
    for (int n = 1; taken(name); ++n)
        name = "new_action_" + std::to_string(n);
    return name;
}

void BuildActions(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const nlohmann::json& actions = ReadAt(page.draft->config, "/actions");
    if (page.path != "/actions") {
        if (const auto i = EditorPathIndex(page.path, actions)) {
            Draft& draft = *page.draft;
            if (draft.editIndex != static_cast<std::int32_t>(*i)) {
                draft.editorSerial += 1;
                draft.runError.clear();
                draft.editIndex = static_cast<std::int32_t>(*i);
                draft.editAction = actions[*i];
            }
            auto editor = BuildActionEditor(page);
            editor->setWidthPercent(100);
            editor->setHeight(640);
            column->addChild(editor);
            return;
        }
    }

    const auto shared = std::make_shared<const Page>(page);
    const std::string query = ToLowerAscii(page.draft->texts[kActionSearchKey]);
    auto overview = page.Section(column, std::string());
    const std::string placeholder = page.tr("settings.gesture.action_search_placeholder");
    auto search = page.MakeTextField(placeholder);
    search->setHeight(38);
    search->setText(page.draft->texts[kActionSearchKey]);
    auto searchRow = lumo::Row::create({std::make_shared<SettingsGlyph>(page.mutedColor, 2), Expand(1, search)});
    searchRow->setSpacing(8);
    searchRow->setCrossAxisAlignment(lumo::kCrossCenter);
    auto searchBox = lumo::Container::create(searchRow);
    searchBox->setPaddingSymmetric(12, 0);
    searchBox->setCornerRadius(12);
    searchBox->setBorder(1, page.tintColor);
    searchBox->setWidthPercent(100);
    searchBox->setMaxSize(512, 10000);
    overview->addChild(searchBox);
    auto description = page.Label(page.tr("settings.actions.overview_desc"), 12);
    description->setTextColor(page.mutedColor);
    overview->addChild(description);

    std::vector<ActionGroup> groups = GroupActions(actions);
    if (std::none_of(groups.begin(), groups.end(), [](const ActionGroup& g) { return g.name == "custom"; }))
        groups.push_back(ActionGroup{"custom", {}});
    auto index = std::make_shared<ActionCardIndex>();
    for (const ActionGroup& group : groups)
        GroupCard(shared, column, actions, group, *index, query);

    search->setOnChanged([draft = page.draft, index](const std::string& text) {
        draft->texts[kActionSearchKey] = text;
        const std::string lowered = ToLowerAscii(text);
        for (const auto& [searchText, weak] : *index)
            if (const auto widget = weak.lock())
                widget->setVisible(ActionSearchMatches(searchText, lowered));
    });
}

}  // namespace quorv::settings
