// The editor of one application rule group on the "/match_custom" page.

#include <algorithm>

#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/pages/gesture_draft_edits.h"
#include "settings/pages/gesture_rule_list.h"

namespace quorv::settings {
namespace {

void GroupEditorPost(const Page& page, bool rebuild) {
    page.post(ChangedAt(*page.draft, {"/match_custom"}));
    if (rebuild)
        page.post(NativeCommand{RefreshPages{}});
}

void WriteMatchEntry(const Page& page, const std::string& matchPointer, std::size_t index, const std::string& text) {
    // A field of a build whose group is gone (or no longer a group) writes nothing.
    nlohmann::json* match = EditableList(page.draft->config, matchPointer);
    if (!match)
        return;
    while (match->size() < index + 1)
        match->push_back(nullptr);
    (*match)[index] = text;
    GroupEditorPost(page, false);
}

std::shared_ptr<lumo::Widget> MatchChip(const std::shared_ptr<Page>& page, const std::string& matchPointer,
                                        std::size_t index, const std::string& text) {
    auto field = page->MakeTextField("");
    field->setText(text);
    field->setSize(MatchEntryWidth(text), 30);
    field->setOnChanged(
        [page, matchPointer, index](const std::string& typed) { WriteMatchEntry(*page, matchPointer, index, typed); });
    auto remove = page->CloseButton([page, matchPointer, index] {
        nlohmann::json* match = EditableList(page->draft->config, matchPointer);
        if (match && index < match->size())
            match->erase(index);
        GroupEditorPost(*page, true);
    });
    remove->setSize(22, 30);
    auto chip = lumo::Row::create({field, remove});
    chip->setCrossAxisAlignment(lumo::kCrossCenter);
    chip->setPaddingSymmetric(6, 2);
    chip->setCornerRadius(10);
    chip->setBorder(1, page->tintColor);
    lumo::Color tint = MakePalette(page->dark).accent;
    tint.a = 0.055f;
    chip->setBackgroundColor(tint);
    return chip;
}

}  // namespace

float MatchEntryWidth(const std::string& entry) {
    return std::clamp(8.0f * static_cast<float>(entry.size()) + 28.0f, 85.0f, 180.0f);
}

void BuildRuleGroupEditor(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
                          const std::string& groupPointer) {
    const nlohmann::json& group = ReadAt(page->draft->config, groupPointer);
    const auto name = group.at("name").get<std::string>();
    const bool ignoreGlobal = group.at("ignore_global").get<bool>();
    const nlohmann::json& match = group.at("match");
    (void)group.at("list");

    column->addChild(page->InfoNote(page->tr("settings.gesture.custom_hint"), true));

    auto nameField = page->MakeTextField(page->tr("settings.gesture.group_name_placeholder"));
    nameField->setText(name);
    nameField->setHeight(36);
    nameField->setOnChanged([page, groupPointer](const std::string& text) {
        if (WriteMember(page->draft->config, groupPointer, "name", text))
            GroupEditorPost(*page, false);
    });
    // The group list on the left shows the new name once the field is left.
    nameField->setOnFocusChange([page](bool gained) {
        if (!gained)
            page->post(NativeCommand{RefreshPages{}});
    });
    auto ignore = lumo::Checkbox::create(ignoreGlobal);
    ignore->setLabel(page->tr("settings.gesture.ignore_global"));
    ignore->setActiveColor(MakePalette(page->dark).accent);
    ignore->setOnChanged([page, groupPointer](bool on) {
        if (WriteMember(page->draft->config, groupPointer, "ignore_global", on))
            GroupEditorPost(*page, false);
    });
    auto nameRow = lumo::Row::create({Expand(1, nameField), ignore});
    nameRow->setSpacing(12);
    nameRow->setCrossAxisAlignment(lumo::kCrossCenter);
    column->addChild(nameRow);

    auto chips = page->MakeColumn();
    chips->layoutBox().setFlexDirection(lumo::kFlexRow);
    chips->layoutBox().setFlexWrap(true);
    chips->layoutBox().setGap(lumo::LayoutGutter::All, 6);
    const std::string matchPointer = groupPointer + "/match";
    const std::size_t count = match.is_null() ? 0 : match.size();
    for (std::size_t j = 0; j < count; ++j)
        chips->addChild(MatchChip(page, matchPointer, j, match.at(j).get<std::string>()));
    auto add = page->MakeButton("+", [page, matchPointer] {
        nlohmann::json* list = EditableList(page->draft->config, matchPointer);
        if (!list)
            return;
        list->push_back("");
        GroupEditorPost(*page, true);
    });
    add->setSize(30, 30);
    chips->addChild(add);
    column->addChild(chips);

    RuleList(page, column, groupPointer + "/list");
}

}  // namespace quorv::settings
