// The shell's floating messages: the notice toasts in the middle of the page area (at most one, gone
// after its duration, never taking a click) and the update banner at the top right, shown while the
// version check reports a newer version than the running one that the user has not dismissed.

#include <memory>

#include "lumo/core/event.h"
#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/core/widget_of.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"
#include "settings/framework/settings_shell.h"
#include "settings/framework/version_check.h"

namespace quorv::settings {
namespace {

constexpr int kNoticeMs = 2000;
constexpr int kErrorNoticeMs = 5000;
const lumo::Color kErrorRed = lumo::Color::fromRgb(0xEF4444);
const lumo::Color kUpdateGreen = lumo::Color::fromRgb(0x22C55E);
constexpr const char* kDismissedVersion = "dismissed_update_version";

lumo::Color Alpha(lumo::Color c, float a) {
    c.a = a;
    return c;
}

// The full-size layer of a toast: it never takes pointer input, so clicks reach the page below. The toast's
// time counts from the frame that first lays it out (and draws it): on a loaded machine that frame can come
// seconds after the notice, and a time counted from the notice would leave the toast hardly seen.
class NoticeLayer : public lumo::WidgetOf<NoticeLayer, lumo::Container> {
public:
    explicit NoticeLayer(int durationMs) : durationMs_(durationMs) {
        setDebugName("NoticeLayer");
        setEnabled(false);
    }
    ~NoticeLayer() override = default;
    lumo::Widget* hitTest(float, float) override { return nullptr; }
    void dismissAfterFirstFrame(const std::shared_ptr<lumo::OverlayEntry>& entry) { entry_ = entry; }
    void afterLayout() override {
        lumo::Container::afterLayout();
        if (const auto entry = entry_.lock()) {
            entry_.reset();
            entry->dismissAfter(durationMs_);
        }
    }

private:
    int durationMs_;
    std::weak_ptr<lumo::OverlayEntry> entry_;  // until its first frame
};

// What one build's listener showed last.
struct ShownSlot {
    std::weak_ptr<lumo::Overlay> overlay;
    std::weak_ptr<lumo::OverlayEntry> shown;

    // Removes the shown entry at once; the overlay, or null when it is gone.
    std::shared_ptr<lumo::Overlay> Clear() {
        const auto target = overlay.lock();
        if (!target)
            return nullptr;
        if (const auto old = shown.lock())
            old->remove();
        shown.reset();
        return target;
    }
};

void ShowNotice(const Page& page, ShownSlot& slot, const NoticeShown& notice) {
    const auto overlay = slot.Clear();
    if (!overlay)
        return;
    const std::string& text = notice.text;
    if (text.empty())
        return;
    const bool error = notice.error;
    const Palette palette = MakePalette(page.dark);
    const lumo::Color tone = error ? kErrorRed : palette.accent;

    auto words = page.Label(text, 14.72f);
    words->setTextColor(palette.text);
    words->setFontWeight(lumo::FontWeight{720});
    words->setMaxSize(470, 300);
    auto glyph = page.Label(error ? "!" : "\xE2\x9C\x93", 16);
    glyph->setTextColor(tone);
    auto row = lumo::Row::create({glyph, words});
    row->setSpacing(9.28f);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    auto card = lumo::Container::create(row);
    card->setPaddingSymmetric(23.2f, 13.12f);
    card->setCornerRadius(16);
    card->setBorder(1, Alpha(tone, 0.18f));
    card->setBackgroundColor(Alpha(palette.surface, 0.96f));
    lumo::BoxShadow shadow;
    shadow.color = Alpha(tone, 0.28f);
    shadow.blur = 36;
    shadow.spread = -8;
    shadow.offsetY = 12;
    card->addShadow(shadow);
    auto cell = lumo::Center::create(card);
    cell->setWidthPercent(100);
    cell->setHeightPercent(100);
    auto layer = std::make_shared<NoticeLayer>(notice.durationMs.value_or(error ? kErrorNoticeMs : kNoticeMs));
    layer->setChild(cell);
    layer->setPositionAbsolute();
    layer->setLeft(272)->setRight(0)->setTop(0)->setBottom(0);
    layer->setSemanticsLabel("settings-notice");

    auto entry = std::make_shared<lumo::OverlayEntry>(std::shared_ptr<lumo::Widget>(layer));
    entry->setTransition(card, lumo::kTransitionScale, nullptr, 150, lumo::Easing(lumo::Curve::easeOutCubic));
    layer->dismissAfterFirstFrame(entry);
    overlay->insert(entry);
    slot.shown = entry;
}

// A page of the banner's own for the builders: texts, post, theme and the palette's colours.
Page BannerPage(const Page& page) {
    Page own;
    own.tr = page.tr;
    own.post = page.post;
    own.dark = page.dark;
    const Palette palette = MakePalette(page.dark);
    own.textColor = palette.text;
    own.mutedColor = palette.mutedText;
    own.surfaceColor = palette.surface;
    own.tintColor = palette.tint;
    return own;
}

struct BannerState {
    ShownSlot slot;
    std::weak_ptr<Draft> draft;
    Page page;
    std::string localVersion;
};

void ShowBanner(const std::shared_ptr<BannerState>& state, const nlohmann::json& message) {
    const auto draft = state->draft.lock();
    if (!draft || state->slot.overlay.expired())
        return;
    const auto overlay = state->slot.Clear();
    const std::string version = message.value("version", std::string());
    if (message.contains("error") || version.empty() || !IsNewerVersion(version, state->localVersion))
        return;
    if (const auto dismissed = draft->texts.find(kDismissedVersion);
        dismissed != draft->texts.end() && dismissed->second == version)
        return;
    const Page& page = state->page;
    const Palette palette = MakePalette(page.dark);

    auto badge = page.Label(page.tr("settings.general.new_version"), 11.52f);
    badge->setFontWeight(lumo::FontWeight{760});
    badge->setPaddingSymmetric(7.36f, 3);
    badge->setCornerRadius(12);
    badge->setBackgroundColor(Alpha(kUpdateGreen, 0.14f));
    badge->setTextColor(kUpdateGreen);
    auto versionText = page.Label(version, 16.32f);
    versionText->setFontWeight(lumo::FontWeight{760});
    versionText->setMaxLines(1);
    versionText->setEllipsis();
    std::weak_ptr<BannerState> weakState = state;
    auto dismiss = [weakState, version] {
        const auto banner = weakState.lock();
        if (!banner)
            return;
        if (const auto owner = banner->draft.lock())
            owner->texts[kDismissedVersion] = version;
        if (const auto entry = banner->slot.shown.lock())
            entry->dismiss();
    };
    auto close = std::make_shared<IconButton>(page, page.tr("settings.common.close"), kCloseGlyph, false, 14.0f);
    close->setOnTap(dismiss);
    auto top = lumo::Row::create({badge, Expand(1, versionText), close});
    top->setSpacing(8);
    top->setCrossAxisAlignment(lumo::kCrossCenter);
    auto column = lumo::Column::create({top});
    column->setSpacing(4);
    const std::string notes = message.value("notes", std::string());
    if (!notes.empty()) {
        auto noteText = page.Label(notes, 13.12f);
        noteText->setMaxLines(4);
        noteText->setLineHeight(1.45f);
        noteText->setTextColor(palette.mutedText);
        column->addChild(noteText);
    }
    auto card = std::make_shared<lumo::InteractionContainer>();
    card->setChild(column);
    card->setPositionAbsolute();
    card->setTop(16)->setRight(16);
    card->setWidth(352);
    card->setPaddingSymmetric(15.2f, 13.12f);
    card->setCornerRadius(16);
    card->setBorder(1, Alpha(kUpdateGreen, 0.26f));
    card->setBackgroundColor(lumo::lerpColor(palette.surface, kUpdateGreen, 0.06f));
    lumo::BoxShadow shadow;
    shadow.color = Alpha(kUpdateGreen, 0.34f);
    shadow.blur = 42;
    shadow.spread = -16;
    shadow.offsetY = 16;
    card->addShadow(shadow);
    card->setFocusable(true);
    card->setButtonRole();
    card->setSemanticsLabel("settings-update-float");
    card->hoverColor = Alpha(kUpdateGreen, 0.06f);
    auto open = [dismiss, post = page.post] {
        dismiss();
        if (post)
            post(NavigateTo{"/general", true});
    };
    card->setOnTap(open);
    card->setOnKey([open](lumo::KeyEvent& key) {
        if (key.type == lumo::kEventKeyDown && (key.keyCode == lumo::kKeyEnter || key.keyCode == lumo::kKeySpace)) {
            open();
            key.handled = true;
        }
    });
    auto entry = std::make_shared<lumo::OverlayEntry>(std::shared_ptr<lumo::Widget>(card));
    overlay->insert(entry);
    state->slot.shown = entry;
}

}  // namespace

void InstallNotices(const Page& page, const std::shared_ptr<lumo::Overlay>& overlay, const std::string& pendingError) {
    auto slot = std::make_shared<ShownSlot>();
    slot->overlay = overlay;
    // The listener lives in the Draft, so it keeps no reference to it.
    Page styles = page;
    styles.draft.reset();
    page.draft->listeners[std::string(kNotice)] =
        ListenFor<NoticeShown>([styles, slot](const NoticeShown& notice) { ShowNotice(styles, *slot, notice); });
    if (!pendingError.empty())
        ShowNotice(styles, *slot, NoticeShown{pendingError, true, std::nullopt});
}

void InstallUpdate(const Page& page, const std::shared_ptr<lumo::Overlay>& overlay) {
    auto state = std::make_shared<BannerState>();
    state->slot.overlay = overlay;
    state->draft = page.draft;
    state->page = BannerPage(page);
    state->localVersion = kLocalVersion;
    if (const auto info = page.state.find("version_info"); info != page.state.end() && info->is_object())
        state->localVersion = info->value("version", state->localVersion);
    page.draft->listeners[std::string(kRemoteVersionInfo)] =
        ListenFor<PassedOn>([state](const PassedOn& update) { ShowBanner(state, update.message); });
    if (const auto known = page.state.find(std::string(kRemoteVersionInfo)); known != page.state.end())
        ShowBanner(state, *known);
}

}  // namespace quorv::settings
