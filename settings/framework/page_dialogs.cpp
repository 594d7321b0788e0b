// The settings window's modal dialog and the confirmation built on it: a card over the page with a
// title, an optional description and body, Cancel and Confirm. Escape cancels, Enter confirms; the
// focus goes back to the widget that opened the dialog.

#include "lumo/core/event.h"
#include "lumo/core/focus_scope.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dialog.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

const lumo::Color kDangerTone = lumo::Color::fromRgb(0xEF4444);

// What a dialog's callbacks hold: the entry (filled once shown) and the widget that opened it.
struct ModalHandle {
    std::shared_ptr<std::weak_ptr<lumo::OverlayEntry>> entry = std::make_shared<std::weak_ptr<lumo::OverlayEntry>>();
    std::weak_ptr<lumo::Widget> anchor;

    void Close() const {
        if (const auto shown = entry->lock())
            shown->dismiss();
        if (const auto opener = anchor.lock())
            opener->requestFocus();
    }
};

// The dialog's Cancel button takes the focus when the dialog opens; Enter there confirms the dialog (it
// reaches the dialog's key bindings) while Space and clicks still cancel.
class DialogCancelButton : public lumo::WidgetOf<DialogCancelButton, lumo::Button> {
public:
    DialogCancelButton(const Page& page, std::function<void()> onPressed)
        : WidgetOf(page.tr("settings.common.cancel"), std::move(onPressed)) {
        setFont("Segoe UI", 14, 500);
        setColors(lumo::ColorSpec::fromColor(page.surfaceColor), lumo::ColorSpec::fromColor(page.textColor));
        setBorderColor(page.tintColor);
        setCornerRadius(7);
        setTextVariant();
        setHeight(32);
    }

    void onEvent(lumo::Event& e) override {
        if (e.type == lumo::kEventKeyDown && static_cast<lumo::KeyEvent&>(e).keyCode == lumo::kKeyEnter) {
            lumo::Widget::onEvent(e);
            return;
        }
        lumo::Button::onEvent(e);
    }
};

std::shared_ptr<lumo::Widget> ModalIcon(bool danger, lumo::Color tone) {
    auto glyph = std::make_shared<SettingsGlyph>(tone, danger ? 4 : 3);
    glyph->setSize(20, 20);
    auto box = lumo::Container::create(lumo::Center::create(glyph));
    box->setSize(36, 36);
    box->setCornerRadius(12);
    box->setBackgroundColor({tone.r, tone.g, tone.b, 0.12f});
    return box;
}

}  // namespace

void Page::Modal(const std::shared_ptr<lumo::Widget>& anchor, const std::string& title, const std::string& desc,
                 const std::shared_ptr<lumo::Widget>& body, std::function<bool()> onConfirm, bool danger, float width,
                 bool iconHeader) const {
    if (!anchor)
        return;
    ModalHandle handle;
    handle.anchor = anchor;
    auto close = [handle] { handle.Close(); };
    auto confirmStep = [handle, onConfirm = std::move(onConfirm)] {
        if (!onConfirm || onConfirm())
            handle.Close();
    };

    const Palette palette = MakePalette(dark);
    const lumo::Color tone = danger ? kDangerTone : palette.accent;
    auto content = MakeColumn();
    content->setSpacing(16);

    auto texts = MakeColumn();
    texts->setSpacing(5.44f);
    auto heading = Label(title, 16);
    heading->setFontWeight(lumo::FontWeight{760});
    texts->addChild(heading);
    if (!desc.empty()) {
        auto description = Label(desc, 13.44f);
        description->setTextColor(mutedColor);
        description->setLineHeight(1.5f);
        texts->addChild(description);
    }
    auto header = lumo::Row::create();
    if (iconHeader)
        header->addChild(ModalIcon(danger, tone));
    header->addChild(Expand(1, texts));
    if (!iconHeader) {
        auto closeButton = CloseButton(close);
        closeButton->setSize(28, 28);
        header->addChild(closeButton);
    }
    header->setSpacing(12.8f);
    header->setCrossAxisAlignment(lumo::kCrossStart);
    content->addChild(header);
    if (body)
        content->addChild(body);

    auto cancel = std::make_shared<DialogCancelButton>(*this, close);
    auto confirm = MakeButton(tr("settings.common.confirm"), confirmStep);
    confirm->setColors(lumo::ColorSpec::fromColor(tone), lumo::ColorSpec::fromColor({1, 1, 1, 1}));
    confirm->setBorderColor(tone);
    confirm->setHeight(32);
    auto buttons = lumo::Row::create({Expand(1, lumo::Container::create()), cancel, confirm});
    buttons->setSpacing(8);
    content->addChild(buttons);

    std::vector<lumo::ShortcutBinding> keys(2);
    keys[0].keyCode = lumo::kKeyEscape;
    keys[0].onTrigger = [close] {
        close();
        return true;
    };
    keys[1].keyCode = lumo::kKeyEnter;
    keys[1].onTrigger = [confirmStep] {
        confirmStep();
        return true;
    };
    auto dialog = lumo::Dialog::create(lumo::Shortcuts::create(content, std::move(keys)));
    dialog->setWidth(width);
    dialog->setMaxSize(width, 760);
    dialog->setPadding(16);
    dialog->setCornerRadius(16);
    dialog->setBorder(1, tintColor);
    dialog->setBackgroundColor(surfaceColor);

    // The dialog's focus scope gives the focus back to what had it when the dialog goes away.
    anchor->requestFocus();
    const auto entry = lumo::showDialog(anchor.get(), [dialog]() -> std::shared_ptr<lumo::Widget> { return dialog; });
    *handle.entry = entry;
    cancel->requestFocus();
}

void Page::Confirm(const std::shared_ptr<lumo::Widget>& anchor, const std::string& title, const std::string& desc,
                   std::function<void()> onConfirm) const {
    Modal(
        anchor, title, desc, nullptr,
        [onConfirm = std::move(onConfirm)] {
            if (onConfirm)
                onConfirm();
            return true;
        },
        true, 416, true);
}

}  // namespace quorv::settings
