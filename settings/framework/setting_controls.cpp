// The setting controls of the pages: a switch for a boolean, a drop-down for one text of a fixed list
// and a text field for a number (or a "#RRGGBB" colour). Each writes the Draft at its JSON pointer on
// every change and posts the change (DraftChanged); a text that does not parse is kept in the Draft's texts, its
// pointer joins the invalid paths and the field gets a red border.

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/color_picker.h"
#include "settings/framework/draft.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/setting_input.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/stored_text_field.h"

namespace quorv::settings {
namespace {

const lumo::Color kInvalidBorder = lumo::Color::fromRgb(0xD2323C);

// Card border and face shared by the three controls.
void StyleCard(lumo::Widget& card, const Page& page) {
    const Palette palette = MakePalette(page.dark);
    lumo::Color border = page.tintColor;
    border.a *= 0.7f;
    card.setCornerRadius(12);
    card.setBorder(1, border);
    card.setBackgroundColor(lumo::lerpColor(palette.background, page.surfaceColor, page.dark ? 0.86f : 0.88f));
}

// The title and description of a column card (drop-down and input).
std::shared_ptr<lumo::Column> ColumnCard(const Page& page, const std::string& label, const std::string& desc) {
    auto card = page.MakeColumn();
    card->setSpacing(8);
    card->setPaddingSymmetric(13.76f, 12.16f);
    StyleCard(*card, page);
    auto title = page.Label(page.tr(label), 14);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    card->addChild(title);
    if (!desc.empty()) {
        auto description = page.Label(page.tr(desc), 13);
        description->setTextColor(page.mutedColor);
        card->addChild(description);
    }
    return card;
}

void PostDraftChanged(const PostFunction& post, const Draft& draft, const std::string& key) {
    if (post)
        post(ChangedAt(draft, {key}));
}

}  // namespace

std::optional<nlohmann::json> ParseNumberInput(const std::string& text, bool integerOnly, double min, double max) {
    nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
    if (!parsed.is_number())
        return std::nullopt;
    if (integerOnly && !parsed.is_number_integer())
        return std::nullopt;
    const double value = parsed.get<double>();
    if (!std::isfinite(value) || value < min || value > max)
        return std::nullopt;
    if (!integerOnly)
        return nlohmann::json(value);  // a float setting stays float when a whole number is typed
    return parsed;
}

bool IsWholeNumberSetting(const nlohmann::json& defaults, const nlohmann::json& stored, const std::string& key) {
    const nlohmann::json* fallback = FindAt(defaults, key);
    const nlohmann::json& decisive = fallback != nullptr && fallback->is_number() ? *fallback : stored;
    return decisive.is_number_integer();
}

std::optional<nlohmann::json> NumberInUse(const nlohmann::json& stored, bool integerOnly, double min, double max) {
    if (!stored.is_number() || !(min <= max))
        return std::nullopt;
    const double number = stored.get<double>();
    double used = std::clamp(number, min, max);
    if (integerOnly)
        used = std::trunc(used);
    if (used == number)
        return std::nullopt;
    if (integerOnly)
        return nlohmann::json(static_cast<std::int64_t>(used));
    return nlohmann::json(used);
}

nlohmann::json Page::NumberSetting(const std::string& key) const {
    const nlohmann::json* stored = FindAt(draft->config, key);
    if (stored != nullptr && HoldsKind<double>(*stored))
        return *stored;
    const nlohmann::json* fallback = FindAt(*config, key);
    const nlohmann::json used = fallback != nullptr && HoldsKind<double>(*fallback) ? *fallback : nlohmann::json(0);
    if (stored != nullptr)
        LogWrongKind(key, *stored, used);
    return used;
}

void Page::Toggle(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
                  const std::string& desc, std::function<void()> onChanged) const {
    const bool value = ReadSetting<bool>(key);
    const Palette palette = MakePalette(dark);

    auto texts = MakeColumn();
    texts->setSpacing(3);
    auto title = Label(tr(label), 15);
    title->setFontWeight(lumo::FontWeight::SemiBold);
    texts->addChild(title);
    if (!desc.empty()) {
        auto description = Label(tr(desc), 14);
        description->setTextColor(mutedColor);
        description->setLineHeight(1.35f);
        texts->addChild(description);
    }

    auto control = lumo::Switch::create(value);
    control->setSemanticsLabel(tr(label));
    control->setThumbColor(dark ? palette.background : lumo::Color{1, 1, 1, 1});
    control->setActiveTrackColor(palette.accent);
    control->setInactiveTrackColor(lumo::lerpColor(surfaceColor, palette.border, 0.82f));
    control->setSize(40, 21.6f);
    control->setOnChanged([draft = draft, post = post, key, onChanged = std::move(onChanged)](bool on) {
        WriteAt(draft->config, key, on);
        PostDraftChanged(post, *draft, key);
        if (onChanged)
            onChanged();
    });

    auto row = lumo::Row::create({lumo::Expanded::create(1, texts), control});
    row->setSpacing(16);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    auto card = lumo::Container::create(row);
    card->setPaddingSymmetric(16, 13.6f);
    card->setMinSize(0, 68);
    StyleCard(*card, *this);
    col->addChild(card);
}

void Page::Choice(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
                  const std::string& desc, const std::vector<std::pair<std::string, std::string>>& options,
                  std::function<void()> onChanged) const {
    const auto value = ReadSetting<std::string>(key);
    auto card = ColumnCard(*this, label, desc);
    auto dropdown = MakeDropdown();
    std::vector<lumo::DropdownOption> list;
    for (const auto& [optionValue, optionLabel] : options) {
        lumo::DropdownOption option;
        option.label = optionLabel;
        option.value = optionValue;
        list.push_back(std::move(option));
    }
    dropdown->setOptions(std::move(list));
    dropdown->setValue(value);
    dropdown->setHeight(38);
    dropdown->setSemanticsLabel(tr(label));
    dropdown->setOnChanged([draft = draft, post = post, key, onChanged = std::move(onChanged)](const std::string& v) {
        WriteAt(draft->config, key, v);
        PostDraftChanged(post, *draft, key);
        if (onChanged)
            onChanged();
    });
    card->addChild(dropdown);
    col->addChild(card);
}

void Page::Input(const std::shared_ptr<lumo::Column>& col, const std::string& key, const std::string& label,
                 const std::string& desc, double min, double max, bool colour) const {
    // A value of another kind shows as the default until the next edit writes one of the right kind.
    nlohmann::json stored = colour ? nlohmann::json(ReadSetting<std::string>(key)) : NumberSetting(key);
    const bool integerOnly = !colour && IsWholeNumberSetting(config, stored, key);
    // A number out of range is shown as the feature uses it, and that value goes into the Draft, to be
    // saved with the next edit.
    if (std::optional<nlohmann::json> used = !colour ? NumberInUse(stored, integerOnly, min, max) : std::nullopt) {
        stored = *used;
        WriteUnposted(*draft, key, stored);
    }
    auto card = ColumnCard(*this, label, desc);
    auto field = MakeTextField(std::string());
    field->setFontFamily("Segoe UI");
    field->setFontSize(14);
    field->setHeight(38);
    const auto typed = draft->texts.find(key);
    if (typed != draft->texts.end())
        field->setText(typed->second);
    else
        ShowStoredText(*field, stored.is_string() ? stored.get<std::string>() : stored.dump());
    field->setOnChanged([draft = draft, post = post, key, min, max, colour, integerOnly,
                         weak = std::weak_ptr<lumo::TextField>(field)](const std::string& text) {
        draft->texts[key] = text;
        // A colour is kept as typed (letter case too); the picker writes lower case.
        std::optional<nlohmann::json> value;
        if (!colour)
            value = ParseNumberInput(text, integerOnly, min, max);
        else if (IsColourText(text))
            value = text;
        if (value) {
            WriteAt(draft->config, key, *value);
            draft->invalidPaths.erase(key);
        } else {
            draft->invalidPaths.insert(key);
        }
        if (const auto shown = weak.lock()) {
            const auto border = lumo::ColorSpec::fromColor(value ? lumo::Color{0, 0, 0, 0} : kInvalidBorder);
            shown->setBorderColor(border);
            shown->setFocusedBorderColor(border);
            shown->setCornerRadius(0);
        }
        PostDraftChanged(post, *draft, key);
    });
    if (!colour) {
        card->addChild(field);
        col->addChild(card);
        return;
    }
    // The colour form: the text and a swatch that opens the picker.
    const std::string text = stored.get<std::string>();
    auto swatch = MakeButton(std::string(), nullptr);
    swatch->setWidth(42);
    swatch->setSemanticsLabel(tr(label));
    if (PickerColor shown; PickerColorFromHex(shown, text)) {
        const auto face = lumo::ColorSpec::fromColor(PickerColorToColor(shown));
        swatch->setColors(face, face);
    }
    swatch->setOnTap([page = *this, key, title = tr(label), weakField = std::weak_ptr<lumo::TextField>(field),
                      weakSwatch = std::weak_ptr<lumo::Button>(swatch)] {
        OpenColorPicker(page, key, title, weakField, weakSwatch);
    });
    auto row = lumo::Row::create({lumo::Expanded::create(1, field), swatch});
    row->setSpacing(8);
    card->addChild(row);
    col->addChild(card);
}

}  // namespace quorv::settings
