// The window rule list of the exclusion settings: a wrapping flow of chips, one per rule (its kind, its
// text and a delete button), then a "+" that appends a new rule. Edits write the rule in place; an add
// or a delete asks for a rebuild.

#include <algorithm>

#include "lumo/core/multi_child_widget.h"
#include "lumo/platform/fonts.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/text_field.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/json_utilities.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

// The rules at path changed.
void PostChanges(const PostFunction& post, const Draft& draft, const std::string& path, bool rebuild) {
    if (!post)
        return;
    post(ChangedAt(draft, {path}));
    if (rebuild)
        post(NativeCommand{RefreshPages{}});
}

// Wide enough for the longest kind's name beside the dropdown's padding and arrow, so that none is cut.
float KindFieldWidth(const std::vector<lumo::DropdownOption>& kinds) {
    const lumo::Font font("Segoe UI", 14);
    float widest = 0.0f;
    for (const lumo::DropdownOption& kind : kinds)
        widest = std::max(widest, font.measureText(kind.label).width);
    return std::clamp(widest + 60.0f, 88.0f, 160.0f);
}

}  // namespace

float RuleFieldWidth(const std::string& value) {
    const float measured = lumo::Font("Segoe UI", 14).measureText(value).width;
    return std::clamp(measured + 18.0f, 110.0f, 190.0f);
}

void Page::AppRules(const std::shared_ptr<lumo::Column>& col, const std::string& path,
                    const std::string& placeholder) const {
    // Anything but a list shows as no rules (the add button writes a list); a rule's missing or mistyped
    // member as an empty one.
    const auto rules = ReadAs<nlohmann::json::array_t>(draft->config, path, {});
    const std::size_t count = rules.size();
    auto flow = MakeColumn();
    flow->layoutBox().setFlexDirection(lumo::kFlexRow);
    flow->layoutBox().setFlexWrap(true);
    flow->layoutBox().setGap(lumo::LayoutGutter::All, 8);
    flow->layoutBox().setGap(lumo::LayoutGutter::Row, 8);
    col->addChild(flow);
    const Palette palette = MakePalette(dark);

    for (std::size_t i = 0; i < count; ++i) {
        const nlohmann::json& rule = rules[i];
        const auto type = TextMember(rule, "type");
        const auto value = TextMember(rule, "value");
        const std::string rulePath = path + "/" + std::to_string(i);

        auto kind = MakeDropdown();
        std::vector<lumo::DropdownOption> kinds;
        for (const char* option : {"process", "window", "class"}) {
            lumo::DropdownOption entry;
            entry.label = tr(std::string("settings.global_block.exclude_type_") + option);
            entry.value = option;
            kinds.push_back(std::move(entry));
        }
        const float kindWidth = KindFieldWidth(kinds);
        kind->setOptions(std::move(kinds));
        kind->setValue(type);
        kind->setSize(kindWidth, 30);
        kind->setSemanticsLabel(rulePath + "/type");
        kind->setOnChanged([draft = draft, post = post, path, rulePath](const std::string& chosen) {
            WriteAt(draft->config, rulePath + "/type", chosen);
            PostChanges(post, *draft, path, false);
        });

        auto text = MakeTextField(tr(placeholder));
        text->setText(value);
        text->setSize(RuleFieldWidth(value), 30);
        text->setOnChanged([draft = draft, post = post, path, rulePath](const std::string& typed) {
            WriteAt(draft->config, rulePath + "/value", typed);
            PostChanges(post, *draft, path, false);
        });

        auto remove = std::make_shared<IconButton>(*this, tr("settings.common.delete"), kCloseGlyph, false, 12.0f);
        remove->setOnTap([draft = draft, post = post, path, i] {
            nlohmann::json& list = draft->config.at(nlohmann::json::json_pointer(path));
            // A delete from a stale view of a shorter list never erases outside it.
            if (list.is_array() && i < list.size())
                list.erase(i);
            PostChanges(post, *draft, path, true);
        });

        auto chip = lumo::Row::create({kind, text, remove});
        chip->setSpacing(6);
        chip->setCrossAxisAlignment(lumo::kCrossCenter);
        chip->setPaddingSymmetric(6, 4);
        chip->setCornerRadius(12);
        chip->setBorder(1, tintColor);
        chip->setBackgroundColor({palette.accent.r, palette.accent.g, palette.accent.b, 0.035f});
        flow->addChild(chip);
    }

    auto add = MakeButton("+", [draft = draft, post = post, path] {
        nlohmann::json& list = draft->config[nlohmann::json::json_pointer(path)];
        if (!list.is_array())
            list = nlohmann::json::array();
        list.push_back({{"type", "process"}, {"value", ""}});
        PostChanges(post, *draft, path, true);
    });
    add->setTextVariant();
    add->setSize(34, 38);
    add->setSemanticsLabel(tr("settings.global_block.add_app"));
    flow->addChild(add);
}

}  // namespace quorv::settings
