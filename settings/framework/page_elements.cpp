// The element builders of the settings pages: labels, buttons, fields, drop-downs, columns, cards, hint
// boxes, wrapping grids and the two layout utilities.

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/lua_editor.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/stored_text_field.h"

namespace quorv::settings {
namespace {

constexpr const char* kFont = "Segoe UI";

lumo::Color WithAlpha(lumo::Color c, float factor) {
    c.a *= factor;
    return c;
}

}  // namespace

std::shared_ptr<lumo::Text> Page::Label(const std::string& text, float size) const {
    auto label = lumo::Text::create(text, size, lumo::ColorSpec::fromColor(textColor));
    label->setFontFamily(kFont);
    return label;
}

std::shared_ptr<lumo::Button> Page::MakeButton(const std::string& label, std::function<void()> onPressed) const {
    auto button = std::make_shared<lumo::Button>(label, std::move(onPressed));
    button->setFont(kFont, 14, 500);
    button->setColors(lumo::ColorSpec::fromColor(surfaceColor), lumo::ColorSpec::fromColor(textColor));
    button->setBorderColor(tintColor);
    button->setHeight(38);
    button->setCornerRadius(7);
    return button;
}

std::shared_ptr<IconButton> Page::CloseButton(std::function<void()> onPressed) const {
    auto button = std::make_shared<IconButton>(*this, tr("settings.common.close"), kCloseGlyph, false, 14.4f);
    button->setSize(33.6f, 33.6f);
    button->setCornerRadius(16.8f);
    button->setOnTap(std::move(onPressed));
    return button;
}

std::shared_ptr<lumo::TextField> Page::MakeTextField(const std::string& placeholder) const {
    auto field = std::make_shared<StoredTextField>(placeholder);
    StyleTextField(*field, placeholder);
    return field;
}

void Page::StyleTextField(lumo::TextField& field, const std::string& accessibilityLabel) const {
    field.setFontFamily(kFont);
    field.setFontSize(14);
    // The settings palette's text colour: the toolkit theme is the process's, not this window's.
    field.setTextColor(lumo::ColorSpec::fromColor(textColor));
    const auto clear = lumo::ColorSpec::fromColor({0, 0, 0, 0});
    field.setBorderColor(clear);
    field.setFocusedBorderColor(clear);
    field.setBackgroundColor(clear);
    field.setHoverBorderColor(clear);
    field.setFocusRingColor(clear);
    field.setCornerRadius(0);
    field.setPadding(4);
    field.setSemanticsLabel(accessibilityLabel);
}

std::shared_ptr<lumo::CodeEditor> Page::CodeField() const {
    auto editor = lumo::CodeEditor::create();
    StyleTextField(*editor, std::string());
    editor->setFontFamily("Consolas");
    editor->setFontSize(14);
    ConfigureLuaEditor(*editor, dark);
    return editor;
}

std::shared_ptr<lumo::DropdownButton> Page::MakeDropdown() const {
    auto dropdown = lumo::DropdownButton::create();
    const Palette palette = MakePalette(dark);
    const lumo::Color field = dark ? lumo::lerpColor(palette.background, palette.border, 0.58f)
                                   : lumo::lerpColor(palette.surface, palette.background, 0.06f);
    const lumo::Color line = dark ? lumo::Color{1, 1, 1, 0.08f} : WithAlpha(tintColor, 0.86f);
    dropdown->useCustomColors = true;
    dropdown->backgroundColor = field;
    dropdown->textColor = textColor;
    dropdown->placeholderColor = mutedColor;
    dropdown->menuBorderColor = line;
    dropdown->accentColor = palette.accent;
    dropdown->menuBackgroundColor = palette.surface;
    dropdown->menuCornerRadius = 12;
    dropdown->setCornerRadius(12);
    dropdown->setBorder(1, line);
    dropdown->setBackgroundColor(field);
    dropdown->setHeight(36.48f);
    return dropdown;
}

std::shared_ptr<lumo::Column> Page::MakeColumn() const {
    auto column = lumo::Column::create();
    column->setSpacing(12);
    column->setCrossAxisAlignment();
    return column;
}

std::shared_ptr<lumo::Column> Page::Section(const std::shared_ptr<lumo::Column>& parent,
                                            const std::string& titleKey) const {
    auto inner = MakeColumn();
    if (!titleKey.empty()) {
        auto title = Label(tr(titleKey), 16);
        title->setFontWeight(lumo::FontWeight::SemiBold);
        inner->addChild(title);
    }
    const Palette palette = MakePalette(dark);
    auto card = lumo::Container::create(inner);
    card->setPadding(16);
    card->setCornerRadius(16);
    card->setBorder(1, WithAlpha(tintColor, dark ? 0.68f : 0.76f));
    card->setBackgroundColor(lumo::lerpColor(palette.background, palette.surface, dark ? 0.92f : 0.94f));
    lumo::BoxShadow shadow;
    shadow.blur = 28;
    shadow.offsetY = 10;
    shadow.color = dark ? lumo::Color{0, 0, 0, 0.24f} : lumo::Color{textColor.r, textColor.g, textColor.b, 0.07f};
    card->addShadow(shadow);
    parent->addChild(card);
    return inner;
}

std::shared_ptr<lumo::Widget> Page::InfoNote(const std::string& text, bool showIcon) const {
    const Palette palette = MakePalette(dark);
    auto body = Label(text, 13.76f);
    body->setTextColor(mutedColor);
    body->setLineHeight(1.45f);
    auto row = lumo::Row::create();
    if (showIcon) {
        auto icon = Label("\xE2\x93\x98", 15);
        icon->setTextColor(palette.accent);
        row->addChild(icon);
    }
    row->addChild(Expand(1, body));
    row->setSpacing(8.8f);
    row->setCrossAxisAlignment(lumo::kCrossStart);
    auto box = lumo::Container::create(row);
    box->setPaddingSymmetric(13.12f, 10.88f);
    box->setCornerRadius(12);
    box->setBorder(1, lumo::lerpColor(tintColor, palette.accent, 0.14f));
    box->setBackgroundColor(lumo::lerpColor(surfaceColor, palette.accent, 0.06f));
    return box;
}

void Page::WrapGrid(const std::shared_ptr<lumo::Column>& column, std::size_t first, float basis) const {
    auto grid = MakeColumn();
    grid->layoutBox().setFlexDirection(lumo::kFlexRow);
    grid->layoutBox().setFlexWrap(true);
    grid->layoutBox().setGap(lumo::LayoutGutter::All, 12.8f);
    while (column->children.size() > first) {
        auto moved = column->children[first];
        column->removeChild(moved);
        moved->layoutBox().setFlexBasis(basis);
        moved->layoutBox().setFlexGrow(1);
        moved->layoutBox().setFlexShrink(1);
        grid->addChild(moved);
    }
    column->addChild(grid);
}

std::shared_ptr<lumo::Widget> Page::DragChip(const std::string& title) const {
    const Palette palette = MakePalette(dark);
    auto label = Label(title, 14);
    label->setFontWeight(lumo::FontWeight::SemiBold);
    label->setMaxLines(2);
    label->setEllipsis();
    auto chip = lumo::Container::create(label);
    chip->setPadding(12);
    chip->setCornerRadius(12);
    chip->setBackgroundColor(surfaceColor);
    chip->setBorder(1, palette.accent);
    chip->setWidth(220);
    lumo::BoxShadow shadow;
    shadow.color = {0, 0, 0, 0.18f};
    shadow.blur = 18;
    shadow.offsetY = 6;
    chip->addShadow(shadow);
    return chip;
}

std::shared_ptr<lumo::Widget> Expand(float flex, std::shared_ptr<lumo::Widget> child) {
    auto expanded = lumo::Expanded::create(flex, std::move(child));
    expanded->layoutBox().setFlexBasis(0);
    expanded->layoutBox().setMinWidth(0);
    expanded->layoutBox().setMinHeight(0);
    return expanded;
}

void SetSubtreeEnabled(const std::shared_ptr<lumo::Widget>& widget, bool enabled) {
    if (!widget)
        return;
    widget->setEnabled(enabled);
    widget->forEachChild([enabled](const std::shared_ptr<lumo::Widget>& child) { SetSubtreeEnabled(child, enabled); });
}

}  // namespace quorv::settings
