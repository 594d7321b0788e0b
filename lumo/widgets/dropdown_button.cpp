#include "lumo/widgets/dropdown_button.h"

#include <algorithm>
#include <cmath>

#include "lumo/core/canvas.h"
#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/core/scroll_view.h"
#include "lumo/core/theme.h"
#include "lumo/core/window.h"
#include "lumo/platform/text_layout.h"
#include "lumo/widgets/stack.h"
#include "lumo/widgets/text_widget.h"

namespace lumo {

namespace {

constexpr char kEllipsis[] = "\xE2\x80\xA6";  // …
constexpr float kDropdownLabelInset = 12.0f;
constexpr float kLabelReserve = 44.0f;
constexpr float kMenuMinWidth = 160.0f;
constexpr float kMenuPadding = 4.5f;
constexpr float kMenuGap = 6.08f;

// Drops the last UTF-8 sequence (a lead byte and its continuation bytes).
void popLastSequence(std::string& s) {
    while (!s.empty() && (static_cast<unsigned char>(s.back()) & 0xC0) == 0x80)
        s.pop_back();
    if (!s.empty())
        s.pop_back();
}

}  // namespace

DropdownButton::DropdownButton() {
    setDebugName("DropdownButton");
    setFocusable(true);
    setPaddingSymmetric(12, 8);
    setCornerRadius(4);
    setBorderRole(1, kRoleBorder);
    layoutBox().setMeasureFunc(widgetMeasureFunc);
}

DropdownButton::~DropdownButton() {
    if (menuEntry)
        menuEntry->remove();
}

std::shared_ptr<DropdownButton> DropdownButton::create() {
    return std::make_shared<DropdownButton>();
}

DropdownButton* DropdownButton::setOptions(std::vector<DropdownOption> list) {
    options = std::move(list);
    return this;
}

DropdownButton* DropdownButton::setValue(const std::string& v) {
    value = v;
    layoutBox().markDirty();
    markNeedsLayout();
    return this;
}

DropdownButton* DropdownButton::setOnChanged(std::function<void(const std::string&)> callback) {
    onChanged = std::move(callback);
    return this;
}

// ---- colours and label ----

Color DropdownButton::textColorNow() const {
    return useCustomColors ? textColor : theme().palette[kRoleOnBackground];
}
Color DropdownButton::placeholderColorNow() const {
    return useCustomColors ? placeholderColor : theme().palette[kRoleTextMuted];
}
Color DropdownButton::menuBorderColorNow() const {
    return useCustomColors ? menuBorderColor : theme().palette[kRoleBorder];
}
Color DropdownButton::accentColorNow() const {
    return useCustomColors ? accentColor : theme().palette[kRolePrimary];
}
Color DropdownButton::menuBackgroundColorNow() const {
    return useCustomColors ? menuBackgroundColor : theme().palette[kRoleSurface];
}

Font DropdownButton::labelFont() const {
    Font font("Segoe UI", 13.76f);
    font.weight = 650;
    return font;
}

const DropdownOption* DropdownButton::selectedOption() const {
    for (const auto& o : options) {
        if (o.value == value)
            return &o;
    }
    return nullptr;
}

int DropdownButton::selectedIndex() const {
    for (size_t i = 0; i < options.size(); ++i) {
        if (options[i].value == value)
            return static_cast<int>(i);
    }
    return -1;
}

bool DropdownButton::focusMenuRow(int index) {
    if (menuRows.empty() || !window())
        return false;
    index = std::clamp(index, 0, static_cast<int>(menuRows.size()) - 1);
    auto row = menuRows[static_cast<size_t>(index)].lock();
    if (!row || !row->interaction().focusable)
        return false;
    window()->focusManager.requestFocus(row.get());
    return true;
}

std::string DropdownButton::shownLabel() const {
    const DropdownOption* o = selectedOption();
    return o ? o->label : placeholder;
}

std::string DropdownButton::truncatedLabel(float available) const {
    std::string label = shownLabel();
    const Font font = labelFont();
    if (font.measureText(label).width <= available)
        return label;
    while (!label.empty() && font.measureText(label + kEllipsis).width > available)
        popLastSequence(label);
    return label + kEllipsis;
}

bool DropdownButton::menuOpen() const {
    return menuEntry && menuEntry->owner && !menuEntry->closing;
}

Size DropdownButton::menuSize(float overlayWidth, float overlayHeight) const {
    const float w = std::min(std::max(frame().width, kMenuMinWidth), std::max(overlayWidth - 32.0f, 16.0f));
    const float rows = static_cast<float>(std::max<size_t>(options.size(), 1));
    const float h = std::min({kMaxMenuHeight, std::max(overlayHeight - 64.0f, 16.0f), rows * kRowHeight + 9.0f});
    return {w, h};
}

Size DropdownButton::intrinsicSize(float, float) {
    const Size label = labelFont().measureText(shownLabel());
    return {label.width + 40.0f, label.height + 16.0f};
}

// ---- painting ----

void DropdownButton::onPaint(Canvas* canvas) {
    paintDecoration(canvas);
    if (isEnabled() && (pointerInside || menuOpen())) {
        Paint outline;
        outline.style = Paint::kStroke;
        outline.strokeWidth = 1.0f;
        outline.color = withAlpha(accentColorNow(), 0.34f);
        const float r = effectiveRadius();
        canvas->drawRoundRect({0.5f, 0.5f, frame().width - 0.5f, frame().height - 0.5f}, r, r, outline);
    }
    const Font font = labelFont();
    Paint text;
    text.color = selectedOption() ? textColorNow() : placeholderColorNow();
    const float available = std::max(frame().width - kLabelReserve, 0.0f);
    const TextLayout layout = layoutText(truncatedLabel(available), font, TextLayoutParams{});
    canvas->save();
    canvas->clipRect({kDropdownLabelInset, 0, kDropdownLabelInset + available, frame().height});
    canvas->drawTextLayout(layout, kDropdownLabelInset, (frame().height - layout.height) * 0.5f, font, text);
    canvas->restore();

    Paint chevron;
    chevron.style = Paint::kStroke;
    chevron.strokeWidth = 2.0f;
    chevron.color = placeholderColorNow();
    const float cx = frame().width - 20.0f;
    const float cy = frame().height * 0.5f;
    const float d = menuOpen() ? -2.0f : 2.0f;
    canvas->drawLine(cx - 4, cy - d, cx, cy + d, chevron);
    canvas->drawLine(cx, cy + d, cx + 4, cy - d, chevron);
}

// ---- events ----

void DropdownButton::onEvent(Event& e) {
    if (!isEnabled())
        return;
    if (e.type == kEventKeyDown) {
        auto& key = static_cast<KeyEvent&>(e);
        if (key.keyCode == kKeyDown && menuOpen()) {
            // Into the open menu: the option after the selected one (the first when none is selected).
            focusMenuRow(selectedIndex() + 1);
            e.handled = true;
            return;
        }
        if (key.keyCode == kKeyEnter || key.keyCode == kKeySpace || key.keyCode == kKeyDown) {
            if (!menuOpen())
                showMenu();
            e.handled = true;
            return;
        }
        if (key.keyCode == kKeyEscape && menuOpen()) {
            closeMenu();
            e.handled = true;
            return;
        }
    }
    if (e.type == kEventMouseEnter || e.type == kEventMouseLeave) {
        pointerInside = e.type == kEventMouseEnter;
        markNeedsLayout();
    }
    if (e.type == kEventMouseDown && static_cast<MouseEvent&>(e).button == kButtonPrimary) {
        requestFocus();
        if (menuOpen()) {
            closeMenu();
        } else {
            showMenu();
        }
        e.handled = true;
        e.stopPropagation = true;
        return;
    }
    Widget::onEvent(e);
}

void DropdownButton::onUnmount() {
    if (menuEntry) {
        std::shared_ptr<OverlayEntry> entry = std::move(menuEntry);
        menuEntry.reset();
        entry->remove();
    }
}

// ---- the menu ----

void DropdownButton::closeMenu() {
    std::shared_ptr<OverlayEntry> entry = std::move(menuEntry);
    menuEntry.reset();
    menuRows.clear();
    markNeedsLayout();
    if (entry)
        entry->dismiss();
}

void DropdownButton::chooseOption(const DropdownOption& option) {
    if (!option.enabled)
        return;
    value = option.value;
    layoutBox().markDirty();
    markNeedsLayout();
    closeMenu();
    requestFocus();
    if (onChanged)
        onChanged(value);
}

void DropdownButton::showMenu() {
    Overlay* overlay = findOverlay(this);
    if (!overlay)
        return;
    if (menuEntry)
        closeMenu();
    std::weak_ptr<DropdownButton> weak = std::static_pointer_cast<DropdownButton>(shared_from_this());
    const Point origin = overlay->globalToLocal(localToGlobal({0, 0}));
    const Size menu = menuSize(overlay->frame().width, overlay->frame().height);
    auto wrapper = std::make_shared<EntryWrapper>();
    const float buttonHeight = frame().height;
    const std::vector<DropdownOption> choices = options;
    auto entry = std::make_shared<OverlayEntry>([weak, wrapper, origin, menu, buttonHeight, choices]() {
        auto self = weak.lock();
        if (!self)
            return std::shared_ptr<Widget>(Container::create());
        const Color accent = self->accentColorNow();
        auto close = [weak] {
            if (auto b = weak.lock())
                b->closeMenu();
        };
        auto barrier = Container::create();
        barrier->setWidthPercent(100)->setHeightPercent(100);
        barrier->setBackgroundColor({0, 0, 0, 0});
        barrier->setOnTap([weak] {
            if (auto b = weak.lock()) {
                b->closeMenu();
                b->requestFocus();
            }
        });

        self->menuRows.clear();
        auto list = Column::create({});
        list->setSpacing(0);
        list->setCrossAxisAlignment();
        int selectedIndex = -1;
        if (choices.empty()) {
            auto none = Text::create("No options", 14.0f, ColorSpec::fromRole(kRoleTextMuted));
            auto box = Container::create(none);
            box->setPaddingSymmetric(12, 10);
            box->setWidth(menu.width);
            list->addChild(box);
        }
        for (size_t i = 0; i < choices.size(); ++i) {
            const DropdownOption& option = choices[i];
            const bool selected = option.value == self->value;
            if (selected && selectedIndex < 0)
                selectedIndex = static_cast<int>(i);
            auto label = Text::create(option.label, 13.44f, ColorSpec::fromColor(self->textColorNow()));
            label->setFontFamily("Segoe UI");
            label->setFontWeight(lumo::FontWeight{680});
            label->setMaxLines(1);
            auto grow = Expanded::create(1, label);
            grow->setMinSize(0, 0);
            auto line = Row::create({grow});
            line->setCrossAxisAlignment(kCrossCenter);
            line->setSpacing(12);
            if (selected)
                line->addChild(Text::create("\xE2\x9C\x93", 16.0f, ColorSpec::fromColor(accent)));  // ✓
            auto row = Container::create(line);
            row->setCornerRadius(std::max(0.0f, self->menuCornerRadius - 3.0f));
            row->setBorder(1, withAlpha(accent, selected ? 0.22f : 0.0f));
            row->setBackgroundColor(withAlpha(accent, selected ? 0.14f : 0.0f));
            row->setEnabled(option.enabled);
            if (!option.enabled)
                row->setOpacity(0.55f);
            row->setFocusable(option.enabled);
            row->setSemanticsLabel(option.label);
            row->setPaddingSymmetric(9.28f, 7.68f);
            row->setHeight(DropdownButton::kRowHeight);
            std::weak_ptr<Widget> weakRow = row;
            row->setOnHover([weakRow, accent, selected](bool inside) {
                if (auto r = weakRow.lock())
                    r->setBackgroundColor(withAlpha(accent, selected ? 0.14f : (inside ? 0.09f : 0.0f)));
            });
            row->setOnTap([weak, option] {
                if (auto b = weak.lock())
                    b->chooseOption(option);
            });
            const int index = static_cast<int>(i);
            row->setOnKey([weak, option, index](KeyEvent& key) {
                if (key.type != kEventKeyDown)
                    return;
                auto b = weak.lock();
                if (!b)
                    return;
                if (key.keyCode == kKeyEnter || key.keyCode == kKeySpace) {
                    b->chooseOption(option);
                } else if (key.keyCode == kKeyDown || key.keyCode == kKeyUp) {
                    b->focusMenuRow(index + (key.keyCode == kKeyDown ? 1 : -1));
                }
            });
            self->menuRows.push_back(row);
            list->addChild(row);
        }

        const float initial =
            selectedIndex >= 0
                ? std::max(0.0f, static_cast<float>(selectedIndex) * kRowHeight - (menu.height - 44.2f) * 0.5f)
                : 0.0f;
        auto scroll = SingleChildScrollView::create(list);
        scroll->setHeightPercent(100);
        scroll->setController(std::make_shared<ScrollController>(initial));

        auto card = Container::create(scroll);
        card->setPadding(kMenuPadding);
        card->setHeight(menu.height);
        card->setBorder(1, self->menuBorderColorNow());
        card->setBackgroundColor(self->menuBackgroundColorNow());
        card->setCornerRadius(self->menuCornerRadius);
        card->addShadow({{0, 0, 0, 0.216f}, 16.4f, 1.2f, 0, 4.9f});
        card->setPositionAbsolute()->setLeft(origin.x)->setTop(origin.y + buttonHeight + 2);
        card->setWidth(menu.width);
        if (auto e = wrapper->entry.lock())
            e->setAnchor(self, card, menu.width, menu.height, kMenuGap);

        auto stack = Stack::create({barrier, card});
        stack->setWidthPercent(100)->setHeightPercent(100);
        auto keys = Shortcuts::create(stack, {{kKeyEscape, 0,
                                               [close] {
                                                   close();
                                                   return true;
                                               },
                                               "close"}});
        keys->setWidthPercent(100)->setHeightPercent(100);
        return std::shared_ptr<Widget>(keys);
    });
    menuEntry = entry;
    wrapper->entry = entry;
    overlay->insert(entry);
    markNeedsLayout();
}

}  // namespace lumo
