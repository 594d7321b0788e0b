#include "settings/pages/schedule_trigger.h"

#include <algorithm>
#include <cstdlib>
#include <regex>

#include "app/i18n/plural_rules.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

constexpr std::int32_t kTriggerCountMax = 99999999;

std::string TwoDigits(std::int32_t value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

std::int32_t GroupNumber(const std::ssub_match& group) {
    return static_cast<std::int32_t>(std::stol(group.str()));
}

// The translation of key with its first "{value}" replaced by value.
std::string FillTrigger(const Page& page, const std::string& key, const std::string& value) {
    std::string text = page.tr(key);
    if (const auto at = text.find("{value}"); at != std::string::npos)
        text.replace(at, 7, value);
    return text;
}

std::string UnitWord(char unit) {
    switch (unit) {
        case 's':
            return "seconds";
        case 'm':
            return "minutes";
        case 'h':
            return "hours";
        default:
            return "days";
    }
}

std::shared_ptr<lumo::Button> TriggerChoiceButton(const Page& page, const std::string& label, bool chosen,
                                                  std::function<void()> onPressed) {
    const Palette palette = MakePalette(page.dark);
    auto button = page.MakeButton(label, std::move(onPressed));
    button->setOutlinedVariant();
    button->setHeight(32);
    button->setCornerRadius(16);
    if (chosen) {
        button->setColors(lumo::ColorSpec::fromColor(lumo::withAlpha(palette.accent, 0.13f)),
                          lumo::ColorSpec::fromColor(palette.accent));
        button->setBorderColor(lumo::withAlpha(palette.accent, 0.36f));
    } else {
        button->setColors(lumo::ColorSpec::fromColor(palette.surface), lumo::ColorSpec::fromColor(page.mutedColor));
        button->setBorderColor(page.tintColor);
    }
    return button;
}

// A field for one number of the edit: each change that reads as a number stores it clamped; leaving the
// field shows the stored value again.
std::shared_ptr<lumo::Widget> TriggerNumberField(const Page& page, const std::shared_ptr<TriggerEdit>& edit,
                                                 std::int32_t TriggerEdit::*member, std::int32_t min,
                                                 std::int32_t max) {
    auto field = page.MakeTextField(std::string());
    field->setHeight(38);
    field->setWidth(88);
    field->setText(std::to_string((*edit).*member));
    field->setOnChanged([edit, member, min, max](const std::string& text) {
        if (const auto value = ParseTriggerNumber(text, min, max)) {
            (*edit).*member = *value;
            edit->RefreshPreview();
        }
    });
    field->setOnFocusChange([edit, member, weak = std::weak_ptr<lumo::TextField>(field)](bool focused) {
        if (focused)
            return;
        if (const auto shown = weak.lock())
            shown->setText(std::to_string((*edit).*member));
    });
    return field;
}

std::shared_ptr<lumo::Widget> TriggerTextField(const Page& page, const std::shared_ptr<TriggerEdit>& edit,
                                               std::string TriggerEdit::*member, const std::string& placeholderKey) {
    auto field = page.MakeTextField(page.tr(placeholderKey));
    field->setHeight(38);
    field->setText((*edit).*member);
    field->setOnChanged([edit, member](const std::string& text) {
        (*edit).*member = text;
        edit->RefreshPreview();
    });
    return Expand(1, field);
}

}  // namespace

std::optional<std::int32_t> ParseTriggerNumber(const std::string& text, std::int32_t min, std::int32_t max) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (i == text.size())
        return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return std::nullopt;
        // Saturates: a number past 32 bits clamps like any other too large value.
        value = std::min<std::int64_t>(value * 10 + (text[i] - '0'), INT64_C(1) << 40);
    }
    if (negative)
        value = -value;
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, min, max));
}

std::string TriggerEdit::ToText() const {
    if (type == "at")
        return "at " + TwoDigits(hour) + ":" + TwoDigits(minute);
    if (type == "every")
        return "every " + std::to_string(every) + unit;
    if (type == "every_aligned")
        return "every " + std::to_string(alignedHours) + "h at :" + TwoDigits(alignedMinute);
    if (type == "cycle")
        return "cycle " + cycle;
    return custom;
}

void TriggerEdit::RefreshPreview() const {
    if (const auto label = preview.lock())
        label->setText(ToText());
}

TriggerEdit ParseTriggerEdit(const std::string& text) {
    static const std::regex at("at ([0-9]{1,2}):([0-9]{2})");
    static const std::regex aligned("every ([0-9]{1,8})h at :([0-9]{2})");
    static const std::regex every("every ([0-9]{1,8})([smhd])");
    TriggerEdit edit;
    edit.custom = text;
    std::smatch m;
    if (std::regex_match(text, m, at)) {
        edit.type = "at";
        edit.hour = std::min(GroupNumber(m[1]), 23);
        edit.minute = std::min(GroupNumber(m[2]), 59);
    } else if (std::regex_match(text, m, aligned)) {
        edit.type = "every_aligned";
        edit.alignedHours = std::max(GroupNumber(m[1]), 1);
        edit.alignedMinute = std::min(GroupNumber(m[2]), 59);
    } else if (std::regex_match(text, m, every)) {
        edit.type = "every";
        edit.every = std::max(GroupNumber(m[1]), 1);
        edit.unit = m[2].str();
    } else if (text.starts_with("cycle ")) {
        edit.type = "cycle";
        edit.cycle = text.substr(6);
    }
    return edit;
}

std::string DurationLabel(const Page& page, const std::string& token) {
    if (token.empty())
        return page.tr("settings.schedule.unit_days");
    const std::string count = token.substr(0, token.size() - 1);
    const std::string unit = "settings.schedule.unit_" + UnitWord(token.back());
    // The unit takes the language's form for the count ("1 Hour", "2 Часа", "25 Минут"); a table without
    // that form shows its plain unit word.
    const std::uint64_t n = std::strtoull(count.c_str(), nullptr, 10);
    for (const std::string& id : PluralTextIds(unit, page.tr("metadata.key"), n)) {
        if (std::string word = page.tr(id); word != id)
            return count + " " + word;
    }
    return count + " " + unit;
}

std::string TriggerSummary(const Page& page, const std::string& trigger) {
    static const std::regex daily("at ((?:[01]?[0-9]|2[0-3]):[0-5][0-9])");
    static const std::regex every("every ([1-9][0-9]*[smhd])");
    static const std::regex aligned("every ([1-9][0-9]*h) at :([0-5][0-9])");
    static const std::regex cycle("cycle ([1-9][0-9]*[smhd](?:,[1-9][0-9]*[smhd])+)");
    std::smatch m;
    if (std::regex_match(trigger, m, daily))
        return FillTrigger(page, "settings.schedule.summary_daily", m[1].str());
    if (std::regex_match(trigger, m, every))
        return FillTrigger(page, "settings.schedule.summary_every", DurationLabel(page, m[1].str()));
    if (std::regex_match(trigger, m, aligned))
        return FillTrigger(page, "settings.schedule.summary_every", DurationLabel(page, m[1].str())) + " \xC2\xB7 " +
               page.tr("settings.schedule.aligned_at") + " :" + m[2].str();
    if (std::regex_match(trigger, m, cycle)) {
        std::string joined;
        const std::string list = m[1].str();
        std::size_t start = 0;
        while (start <= list.size()) {
            const std::size_t comma = std::min(list.find(',', start), list.size());
            if (!joined.empty())
                joined += " / ";
            joined += DurationLabel(page, list.substr(start, comma - start));
            start = comma + 1;
        }
        return FillTrigger(page, "settings.schedule.summary_cycle", joined);
    }
    return trigger;
}

void BuildTriggerFields(const std::shared_ptr<Page>& page, const std::shared_ptr<TriggerEdit>& edit,
                        const std::shared_ptr<lumo::Column>& column) {
    while (!column->children.empty())
        column->removeChild(column->children.back());
    const std::weak_ptr<lumo::Column> weakColumn = column;
    auto rebuild = [page, edit, weakColumn] {
        if (const auto shown = weakColumn.lock())
            BuildTriggerFields(page, edit, shown);
    };

    // The chips wrap onto a second line where the editor is narrower than their labels.
    auto types = lumo::Row::create();
    types->setSpacing(4);
    types->layoutBox().setFlexWrap(true);
    types->layoutBox().setGap(lumo::LayoutGutter::Row, 6);
    for (const char* type : {"at", "every", "every_aligned", "cycle", "custom"})
        types->addChild(TriggerChoiceButton(*page, page->tr(std::string("settings.schedule.type_") + type),
                                            edit->type == type, [edit, type, rebuild] {
                                                edit->type = type;
                                                rebuild();
                                            }));

    auto fields = lumo::Row::create();
    fields->setSpacing(12);
    fields->setCrossAxisAlignment(lumo::kCrossCenter);
    if (edit->type == "at") {
        fields->addChild(TriggerNumberField(*page, edit, &TriggerEdit::hour, 0, 23));
        fields->addChild(page->Label(":", 14));
        fields->addChild(TriggerNumberField(*page, edit, &TriggerEdit::minute, 0, 59));
    } else if (edit->type == "every") {
        fields->addChild(TriggerNumberField(*page, edit, &TriggerEdit::every, 1, kTriggerCountMax));
        auto units = lumo::Row::create();
        units->setSpacing(4);
        units->layoutBox().setFlexWrap(true);
        units->layoutBox().setGap(lumo::LayoutGutter::Row, 6);
        units->layoutBox().setFlexShrink(1);
        for (const char* unit : {"s", "m", "h", "d"})
            units->addChild(TriggerChoiceButton(*page, page->tr("settings.schedule.unit_" + UnitWord(unit[0])),
                                                edit->unit == unit, [edit, unit, rebuild] {
                                                    edit->unit = unit;
                                                    rebuild();
                                                }));
        fields->addChild(units);
    } else if (edit->type == "every_aligned") {
        fields->addChild(TriggerNumberField(*page, edit, &TriggerEdit::alignedHours, 1, kTriggerCountMax));
        fields->addChild(page->Label(page->tr("settings.schedule.aligned_hours_suffix"), 14));
        fields->addChild(page->Label(page->tr("settings.schedule.aligned_at"), 14));
        fields->addChild(page->Label(":", 14));
        fields->addChild(TriggerNumberField(*page, edit, &TriggerEdit::alignedMinute, 0, 59));
    } else if (edit->type == "cycle") {
        fields->addChild(TriggerTextField(*page, edit, &TriggerEdit::cycle, "settings.schedule.cycle_placeholder"));
    } else {
        fields->addChild(TriggerTextField(*page, edit, &TriggerEdit::custom, "settings.schedule.custom_placeholder"));
    }
    column->addChild(types);
    column->addChild(fields);

    auto preview = page->Label(edit->ToText(), 14);
    edit->preview = preview;
    auto previewRow =
        lumo::Row::create({page->Label(page->tr("settings.schedule.preview_label"), 12), Expand(1, preview)});
    previewRow->setSpacing(12);
    auto card = lumo::Container::create(previewRow);
    card->setPadding(12);
    card->setCornerRadius(10);
    card->setBackgroundColor(MakePalette(page->dark).border);
    column->addChild(card);
}

}  // namespace quorv::settings
