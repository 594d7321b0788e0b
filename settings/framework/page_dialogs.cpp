// The settings window's confirmation dialog: a question with Cancel and a red Confirm button, floated in
// the window's overlay above the page.

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dialog.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {

void Page::Confirm(const std::shared_ptr<lumo::Widget>& anchor, const std::string& title, const std::string& desc,
                   std::function<void()> onConfirm) const {
    if (!anchor)
        return;
    auto entryHolder = std::make_shared<std::weak_ptr<lumo::OverlayEntry>>();
    const Page page = *this;
    auto entry =
        lumo::showDialog(anchor.get(), [page, title, desc, onConfirm, entryHolder]() -> std::shared_ptr<lumo::Widget> {
            const Palette palette = MakePalette(page.dark);
            auto close = [entryHolder] {
                if (const auto shown = entryHolder->lock())
                    shown->dismiss();
            };
            auto heading = page.Label(title, 17);
            heading->setFontWeight(650);
            auto description = page.Label(desc, 14);
            description->setTextColor(page.mutedColor);
            description->setLineHeight(1.45f);
            auto cancel = page.MakeButton(page.tr("settings.common.cancel"), close);
            auto confirm = page.MakeButton(page.tr("settings.common.confirm"), [close, onConfirm] {
                close();
                if (onConfirm)
                    onConfirm();
            });
            confirm->setColors(lumo::ColorSpec::fromColor(lumo::Color::fromRgb(0xEF4444)),
                               lumo::ColorSpec::fromColor({1, 1, 1, 1}));
            auto buttons = lumo::Row::create({Expand(1, lumo::Container::create()), cancel, confirm});
            buttons->setSpacing(10);
            auto body = lumo::Column::create({heading, description, buttons});
            body->setSpacing(12);
            body->setWidth(416);
            body->setPadding(22);
            body->setCornerRadius(16);
            body->setBackgroundColor(palette.surface);
            body->setBorder(1, page.tintColor);
            return body;
        });
    *entryHolder = entry;
}

}  // namespace quorv::settings
