#include "settings/pages/gesture_rules_page.h"

#include <charconv>
#include <stdexcept>

#include "lumo/core/event.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_widget.h"
#include "lumo/widgets/tooltip.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/action_picker.h"
#include "settings/pages/gesture_draft_edits.h"
#include "settings/pages/gesture_rule_list.h"

namespace quorv::settings {
namespace {

constexpr const char* kCustomRulesPath = "/match_custom";
// The Draft's view-state key of the selected application group (decimal index).
constexpr const char* kCustomGroupKey = "custom_group";
constexpr const char* kCloneGlyph =
    "<rect x='9' y='9' width='13' height='13' rx='2'/><path d='M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 "
    "2v1'/>";
constexpr const char* kTrashGlyph =
    "<path d='M3 6h18M19 6v14c0 1-1 2-2 2H7c-1 0-2-1-2-2V6M8 6V4c0-1 1-2 2-2h4c1 0 2 1 2 2v2'/>";

// The stored selection, or 0 when there is none or it names no group. Only this page writes it, always
// as decimal digits; anything else is a broken view state and fails the build.
std::size_t SelectedGroup(const Draft& draft, std::size_t groups) {
    const auto found = draft.texts.find(kCustomGroupKey);
    if (found == draft.texts.end())
        return 0;
    const std::string& text = found->second;
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error == std::errc::result_out_of_range)
        return 0;
    if (error != std::errc() || end != text.data() + text.size())
        throw std::invalid_argument("custom_group is not a decimal number: " + text);
    return value < groups ? value : 0;
}

void SelectGroup(const Page& page, std::size_t index) {
    page.draft->texts[kCustomGroupKey] = std::to_string(index);
    page.post(NativeCommand{RefreshPages{}});
}

void ChangeGroups(const Page& page, std::size_t selection) {
    page.draft->texts[kCustomGroupKey] = std::to_string(selection);
    page.post(ChangedAt(*page.draft, {kCustomRulesPath}));
    page.post(NativeCommand{RefreshPages{}});
}

nlohmann::json* CustomGroups(const Page& page) {
    // An empty object stands for no groups, as a null does.
    if (const nlohmann::json* groups = FindAt(page.draft->config, kCustomRulesPath);
        groups && groups->is_object() && groups->empty())
        page.draft->config[nlohmann::json::json_pointer(kCustomRulesPath)] = nullptr;
    return EditableList(page.draft->config, kCustomRulesPath);
}

std::shared_ptr<lumo::Widget> GroupRow(const std::shared_ptr<Page>& page, std::size_t index, const std::string& name,
                                       bool selected) {
    const Page& p = *page;
    const Palette palette = MakePalette(p.dark);
    const std::string shown = name.empty() ? p.tr("settings.gesture.unnamed_group") : name;
    auto title = p.Label(shown, 14);
    title->setMaxLines(1);
    title->setEllipsis();
    auto tab = lumo::Container::create(title);
    tab->setHeight(32);
    tab->setPaddingSymmetric(0, 6);
    tab->setFocusable(true);
    tab->setButtonRole();
    tab->setSemanticsLabel(shown);
    SetActivation(*tab, [page, index] { SelectGroup(*page, index); });

    auto clone = std::make_shared<IconButton>(p, p.tr("settings.common.clone"), kCloneGlyph, false, 14.0f);
    clone->setWidth(24);
    clone->setOnTap([page, index] {
        nlohmann::json* groups = CustomGroups(*page);
        if (!groups || index >= groups->size())
            return;
        nlohmann::json copy = (*groups)[index];
        groups->insert(groups->begin() + static_cast<std::ptrdiff_t>(index + 1), std::move(copy));
        ChangeGroups(*page, index + 1);
    });

    auto remove = std::make_shared<IconButton>(p, p.tr("settings.common.delete"), kTrashGlyph, true, 14.0f);
    remove->setWidth(24);
    ConfirmOnTap(page, remove, "settings.common.delete", "settings.common.delete_confirm", [page, index] {
        nlohmann::json* groups = CustomGroups(*page);
        if (!groups || index >= groups->size())
            return;
        groups->erase(index);
        ChangeGroups(*page, 0);
    });

    auto row = lumo::Row::create({Expand(1, lumo::Tooltip::forCutLabel(title, tab)), clone, remove});
    row->setSpacing(2);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    auto sortable = p.Sortable(row, kCustomRulesPath, index, name);
    // The frame inside the drop target: tighter than the other lists, and a tap anywhere selects.
    if (const auto frame = sortable->child()) {
        frame->setPaddingSymmetric(8, 2);
        frame->setOnTap([page, index] { SelectGroup(*page, index); });
        if (selected) {
            lumo::Color line = palette.accent;
            line.a = 0.34f;
            frame->setBorder(1, line);
            frame->setBackgroundColor(lumo::lerpColor(p.surfaceColor, palette.accent, 0.12f));
        }
    }
    return sortable;
}

void BuildCustomRules(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column) {
    const Page& p = *page;
    const nlohmann::json& groups = ReadAt(p.draft->config, kCustomRulesPath);
    const std::size_t count = groups.is_null() ? 0 : groups.size();
    const std::size_t selected = SelectedGroup(*p.draft, count);

    auto left = p.MakeColumn();
    left->setSpacing(6);
    auto heading = p.Label(p.tr("settings.nav.gesture_custom"), 13);
    heading->setTextColor(p.mutedColor);
    auto reset = p.MakeButton("\xE2\x9F\xB3", nullptr);
    ConfirmOnTap(page, reset, "settings.common.reset", "settings.common.reset_confirm", [page] {
        page->post(NativeCommand{ResetSection{"match_custom"}});
    });
    reset->setSize(28, 28);
    reset->setTextVariant();
    reset->setColors(lumo::ColorSpec::fromColor({0, 0, 0, 0}), lumo::ColorSpec::fromColor(p.mutedColor));
    reset->setSemanticsLabel(p.tr("settings.common.reset"));
    auto header = lumo::Row::create({Expand(1, heading), reset});
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    left->addChild(header);

    for (std::size_t i = 0; i < count; ++i)
        left->addChild(GroupRow(page, i, groups.at(i).at("name").get<std::string>(), i == selected));

    auto add = p.MakeButton("+", [page] {
        nlohmann::json* list = CustomGroups(*page);
        if (!list)
            return;
        list->push_back({{"ignore_global", false},
                         {"list", nlohmann::json::array()},
                         {"match", nlohmann::json::array()},
                         {"name", page->tr("settings.gesture.unnamed_group")}});
        ChangeGroups(*page, list->size() - 1);
    });
    add->setSemanticsLabel(p.tr("settings.gesture.unnamed_group"));
    left->addChild(add);

    auto leftCard = lumo::Container::create(left);
    leftCard->setWidth(280);
    leftCard->setPadding(12);
    leftCard->setCornerRadius(16);
    leftCard->setBorder(1, p.tintColor);
    leftCard->setBackgroundColor(p.surfaceColor);

    auto right = p.MakeColumn();
    if (count > 0)
        BuildRuleGroupEditor(page, right, std::string(kCustomRulesPath) + "/" + std::to_string(selected));
    auto rightCard = lumo::Container::create(right);
    rightCard->setPadding(16);
    rightCard->setCornerRadius(16);
    rightCard->setBorder(1, p.tintColor);
    rightCard->setBackgroundColor(p.surfaceColor);

    auto panes = lumo::Row::create({leftCard, Expand(1, rightCard)});
    panes->setSpacing(14);
    panes->setCrossAxisAlignment(lumo::kCrossStart);
    column->addChild(panes);
}

}  // namespace

void BuildGestureRules(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto shared = std::make_shared<Page>(page);
    if (page.path == "/match_global") {
        column->addChild(page.InfoNote(page.tr("settings.gesture.global_hint"), true));
        RuleList(shared, column, "/match_global");
    } else if (page.path == kCustomRulesPath) {
        BuildCustomRules(shared, column);
    } else {
        page.AutoFields(column, page.path);
    }
}

}  // namespace quorv::settings
