#include "settings/pages/device_sharing_page.h"

#include "app/config/config_keys.h"
#include "app/i18n/language_manager.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/pages/device_board.h"

namespace quorv::settings {

namespace {

const std::string kSharingEnabled = ConfigPointer(kDeviceSharingSection, kEnabledKey);
const std::string kSharingName = ConfigPointer(kDeviceSharingSection, kDeviceNameKey);
constexpr float kSharingDisabledOpacity = 0.52f;

std::string SharingText(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_string() ? found->get<std::string>() : std::string();
}

bool SharingFlag(const nlohmann::json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && found->is_boolean() && found->get<bool>();
}

std::string PeerStatusWord(const nlohmann::json& peer) {
    if (SharingFlag(peer, "connected"))
        return "connected";
    if (SharingFlag(peer, "paired"))
        return "paired";
    if (SharingFlag(peer, "available"))
        return "available";
    return "offline";
}

std::shared_ptr<lumo::Widget> PeerCard(const Page& page, const nlohmann::json& peer) {
    const std::string id = peer.at("device_id").get<std::string>();
    const auto name = peer.find("name");
    auto texts = lumo::Column::create();
    texts->setSpacing(5);
    texts->setCrossAxisAlignment();
    texts->addChild(page.Label(name != peer.end() && name->is_string() ? name->get<std::string>() : id, 15));
    auto status = page.Label(page.tr("settings.rerevire_dozez." + PeerStatusWord(peer)), 13);
    status->setTextColor(page.mutedColor);
    texts->addChild(status);
    if (SharingFlag(peer, "pair_busy"))
        texts->addChild(page.Label(page.tr("settings.rerevire_dozez.pair_busy"), 13));
    else if (SharingFlag(peer, "pair_error"))
        texts->addChild(page.Label(page.tr("settings.rerevire_dozez.pair_failed"), 13));

    // Both users confirm the code their screens show: the asking side as well as the asked one.
    const bool answer = SharingFlag(peer, "incoming") || SharingFlag(peer, "confirm");
    const std::string code = SharingText(peer, "pairing_code");
    if ((answer || SharingFlag(peer, "pairing")) && !code.empty()) {
        // The code both screens show while pairing, so the user can check they talk to each other.
        auto codeLine = page.Label(page.tr("settings.rerevire_dozez.pairing_code") + ": " + code, 15);
        codeLine->setFontWeight(lumo::FontWeight::SemiBold);
        texts->addChild(codeLine);
        auto fingerprint =
            page.Label(page.tr("settings.rerevire_dozez.fingerprint") + ": " + SharingText(peer, "fingerprint"), 12);
        fingerprint->setTextColor(page.mutedColor);
        texts->addChild(fingerprint);
        if (answer) {
            auto hint = page.Label(page.tr("settings.rerevire_dozez.compare_hint"), 12);
            hint->setTextColor(page.mutedColor);
            texts->addChild(hint);
        }
    }

    auto row = lumo::Row::create({Expand(1, texts)});
    row->setSpacing(10);
    row->setCrossAxisAlignment(lumo::kCrossCenter);
    const PostFunction post = page.post;
    if (answer) {
        for (const bool accept : {true, false})
            row->addChild(page.MakeButton(
                page.tr(accept ? "settings.rerevire_dozez.accept" : "settings.rerevire_dozez.reject"),
                [post, id, code, accept] {
                    post(NativeCommand{AnswerPairing{id, code, accept}});
                }));
    } else if (SharingFlag(peer, "paired")) {
        row->addChild(page.MakeButton(page.tr("settings.rerevire_dozez.unpair"), [post, id] {
            post(NativeCommand{UnpairDevice{id}});
        }));
    } else if (SharingFlag(peer, "pairing")) {
        auto waiting = page.MakeButton(page.tr("settings.rerevire_dozez.pairing"), {});
        waiting->setEnabled(false);
        row->addChild(waiting);
    } else {
        auto pair = page.MakeButton(page.tr("settings.rerevire_dozez.pair"), [post, id] {
            post(NativeCommand{PairDevice{id}});
        });
        pair->setEnabled(SharingFlag(peer, "available"));
        row->addChild(pair);
    }
    auto card = lumo::Container::create(row);
    card->setPadding(12);
    card->setCornerRadius(12);
    card->setBorder(1, page.tintColor);
    return card;
}

// The widgets the enabled switch and the snapshot listener update, held weakly.
struct SharingWidgets {
    std::weak_ptr<lumo::Button> refresh;
    std::weak_ptr<lumo::Column> clipboard;
    std::weak_ptr<lumo::Column> list;
    std::weak_ptr<lumo::TextField> name;
    std::weak_ptr<DeviceBoard> board;
};

void FollowSharingEnabled(const std::shared_ptr<Page>& page, const SharingWidgets& widgets,
                          const nlohmann::json& snapshot) {
    const bool enabled = page->ReadSetting<bool>(kSharingEnabled);
    if (const auto refresh = widgets.refresh.lock())
        refresh->setEnabled(enabled);
    if (const auto clipboard = widgets.clipboard.lock()) {
        SetSubtreeEnabled(clipboard, enabled);
        clipboard->setOpacity(enabled ? 1.0f : kSharingDisabledOpacity);
    }
    if (const auto list = widgets.list.lock())
        PeerList(page, list, snapshot);
}

}  // namespace

std::string ThisDeviceName(const Page& page, const nlohmann::json& snapshot) {
    if (snapshot.is_object()) {
        for (const char* key : {"default_device_name", "device_name"}) {
            std::string name = SharingText(snapshot, key);
            if (!name.empty())
                return name;
        }
    }
    return page.tr("settings.rerevire_dozez.this_device");
}

void PeerList(const std::shared_ptr<Page>& page, const std::shared_ptr<lumo::Column>& column,
              const nlohmann::json& snapshot) {
    while (!column->children.empty())
        column->removeChild(column->children.back());
    // An identity file the service cannot use keeps sharing off whatever the switch says: the page names
    // the file and why, in place of the list.
    const auto problem = snapshot.is_object() ? snapshot.find("identity_problem") : snapshot.end();
    if (problem != snapshot.end() && problem->is_object()) {
        std::string text = page->tr("settings.rerevire_dozez.identity_unreadable");
        text = FillTextPlaceholder(text, SharingText(*problem, "file"));
        text = FillTextPlaceholder(text, SharingText(*problem, "reason"));
        auto label = page->Label(text, 14);
        label->setFontWeight(lumo::FontWeight::SemiBold);
        column->addChild(label);
        return;
    }
    const bool enabled = page->ReadSetting<bool>(kSharingEnabled);
    const auto peers = snapshot.is_object() ? snapshot.find("peers") : snapshot.end();
    if (!enabled || peers == snapshot.end() || !peers->is_array() || peers->empty()) {
        column->addChild(page->Label(
            page->tr(enabled ? "settings.rerevire_dozez.searching" : "settings.rerevire_dozez.disabled_hint"), 14));
        // Nothing heard from another device for a while: the firewall may block sharing. Nothing is changed
        // for the user; the page says what to allow.
        const auto hint = snapshot.is_object() ? snapshot.find("firewall_hint") : snapshot.end();
        if (enabled && hint != snapshot.end() && hint->is_boolean() && hint->get<bool>()) {
            for (const std::string& text :
                 {page->tr("settings.rerevire_dozez.firewall_hint"), SharingText(snapshot, "program_path")}) {
                auto label = page->Label(text, 12);
                label->setTextColor(page->mutedColor);
                column->addChild(label);
            }
        }
        return;
    }
    for (const auto& peer : *peers)
        column->addChild(PeerCard(*page, peer));
}

void BuildRerevireDozez(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    if (page.path != "/rerevire_dozez") {
        page.AutoFields(column, page.path);
        return;
    }
    const auto shared = std::make_shared<Page>(page);
    const auto cached = page.state.find("rerevire_dozez_snapshot");
    const auto snapshot =
        std::make_shared<nlohmann::json>(cached != page.state.end() ? *cached : nlohmann::json::object());
    const auto widgets = std::make_shared<SharingWidgets>();

    auto description = page.Label(page.tr("settings.rerevire_dozez.description"), 14);
    description->setTextColor(page.mutedColor);
    column->addChild(description);

    const auto main = page.Section(column, "");
    auto title = page.Label(page.tr("settings.rerevire_dozez.device_name"), 15);
    auto hint = page.Label(page.tr("settings.rerevire_dozez.device_name_hint"), 12);
    hint->setTextColor(page.mutedColor);
    auto nameTexts = lumo::Column::create({title, hint});
    nameTexts->setSpacing(4);
    nameTexts->setCrossAxisAlignment();
    auto field = page.MakeTextField(ThisDeviceName(page, *snapshot));
    field->setSemanticsLabel(page.tr("settings.rerevire_dozez.device_name"));
    field->setText(page.ReadSetting<std::string>(kSharingName));
    field->setHeight(36);
    field->setOnChanged([draft = page.draft, post = page.post](const std::string& text) {
        WriteAt(draft->config, kSharingName, text);
        post(ChangedAt(*draft, {kSharingName}));
    });
    widgets->name = field;
    // The field under its texts, as wide as the card: a computer's name ("DESKTOP-4F2K9QX") shows whole.
    auto nameRow = lumo::Column::create({nameTexts, field});
    nameRow->setSpacing(8);
    nameRow->setCrossAxisAlignment();
    nameRow->setPadding(12);
    nameRow->setCornerRadius(12);
    nameRow->setBorder(1, page.tintColor);
    main->addChild(nameRow);

    const auto clipboard = page.MakeColumn();
    widgets->clipboard = clipboard;
    page.Toggle(main, kSharingEnabled, "settings.rerevire_dozez.enabled", "settings.rerevire_dozez.enabled_hint",
                [shared, widgets, snapshot] { FollowSharingEnabled(shared, *widgets, *snapshot); });
    page.Toggle(clipboard, ConfigPointer(kDeviceSharingSection, kClipboardSyncKey), "settings.rerevire_dozez.clipboard",
                "");
    main->addChild(clipboard);
    page.WrapGrid(main, 0, 240);

    const auto layoutSection = page.Section(column, "settings.rerevire_dozez.layout");
    auto layoutHint = page.Label(page.tr("settings.rerevire_dozez.layout_hint"), 14);
    layoutHint->setTextColor(page.mutedColor);
    layoutSection->addChild(layoutHint);
    auto board = std::make_shared<DeviceBoard>(shared, *snapshot);
    widgets->board = board;
    layoutSection->addChild(board);

    const auto devices = page.Section(column, "");
    auto refresh = page.MakeButton(page.tr("settings.rerevire_dozez.refresh"), [post = page.post] {
        post(NativeCommand{RequestDeviceSnapshot{}});
    });
    widgets->refresh = refresh;
    auto header = lumo::Row::create({Expand(1, page.Label(page.tr("settings.rerevire_dozez.devices"), 16)), refresh});
    header->setCrossAxisAlignment(lumo::kCrossCenter);
    devices->addChild(header);
    auto list = page.MakeColumn();
    list->setSpacing(10);
    widgets->list = list;
    devices->addChild(list);
    FollowSharingEnabled(shared, *widgets, *snapshot);

    const std::weak_ptr<Page> weakPage = shared;
    page.draft->listeners["rerevire_dozez_snapshot"] =
        ListenFor<PassedOn>([snapshot, weakPage, widgets = *widgets](const PassedOn& update) {
            const nlohmann::json& message = update.message;
            *snapshot = message;
            if (const auto board = widgets.board.lock())
                board->ApplySnapshot(message);
            const auto pageCopy = weakPage.lock();
            if (!pageCopy)
                return;
            if (const auto name = widgets.name.lock()) {
                name->placeholder = ThisDeviceName(*pageCopy, message);
                name->markNeedsRepaint();
            }
            if (const auto list = widgets.list.lock())
                PeerList(pageCopy, list, message);
        });
}

}  // namespace quorv::settings
