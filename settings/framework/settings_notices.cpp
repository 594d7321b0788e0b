// The shell's notices: one toast at a time above the bottom of the page, gone after its duration.

#include <memory>

#include "lumo/core/layout_widgets.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_shell.h"

namespace quorv::settings {
namespace {

constexpr int kNoticeMs = 2000;
constexpr int kErrorNoticeMs = 5000;

struct NoticeSlot {
    std::weak_ptr<lumo::Overlay> overlay;
    std::weak_ptr<lumo::OverlayEntry> shown;
};

void ShowNotice(const Page& page, NoticeSlot& slot, const nlohmann::json& message) {
    if (const auto old = slot.shown.lock())
        old->remove();
    slot.shown.reset();
    const auto overlay = slot.overlay.lock();
    const std::string text = message.value("text", std::string());
    if (!overlay || text.empty())
        return;
    const bool error = message.value("error", false);
    const Palette palette = MakePalette(page.dark);
    auto label = page.Label(text, 13.5f);
    label->setFontWeight(500);
    label->setTextColor(error ? lumo::Color{1, 1, 1, 1} : palette.text);
    auto toast = lumo::Container::create(label);
    toast->setPaddingSymmetric(16, 10);
    toast->setCornerRadius(12);
    toast->setBackgroundColor(error ? lumo::Color::fromRgb(0xEF4444) : palette.surface);
    toast->setBorder(1, page.tintColor);
    toast->addShadow({lumo::Color{0, 0, 0, 0.18f}, 18, 0, 0, 6});
    // Centre is transparent to presses: a click beside the toast reaches the page below.
    auto place = lumo::Center::create(toast);
    place->setPositionAbsolute();
    place->setLeft(0)->setRight(0)->setBottom(28);
    place->setHeight(48);
    auto entry = std::make_shared<lumo::OverlayEntry>(place);
    overlay->insert(entry);
    int duration = error ? kErrorNoticeMs : kNoticeMs;
    const auto given = message.find("duration");
    if (given != message.end() && given->is_number())
        duration = given->get<int>();
    entry->dismissAfter(duration);
    slot.shown = entry;
}

}  // namespace

void InstallNotices(const Page& page, const std::shared_ptr<lumo::Overlay>& overlay, const std::string& pendingError) {
    auto slot = std::make_shared<NoticeSlot>();
    slot->overlay = overlay;
    // The listener lives in the Draft, so it keeps no reference to it.
    Page styles = page;
    styles.draft.reset();
    page.draft->listeners[std::string(kNotice)] = [styles, slot](const nlohmann::json& message) {
        ShowNotice(styles, *slot, message);
    };
    if (!pendingError.empty())
        ShowNotice(page, *slot, {{"text", pendingError}, {"error", true}});
}

}  // namespace quorv::settings
