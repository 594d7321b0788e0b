#include "settings/pages/hotkeys_page.h"

#include "lumo/core/layout_widgets.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/checkbox.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/settings_messages.h"
#include "settings/framework/settings_palette.h"

namespace quorv::settings {
namespace {

const lumo::Color kHotkeyStatusColor{190.0f / 255.0f, 110.0f / 255.0f, 35.0f / 255.0f, 1.0f};

// The status text key of a registration report element; empty when the hotkey works.
std::string HotkeyStatusTextKey(const nlohmann::json& report, std::size_t i) {
    if (!report.is_array() || i >= report.size() || !report[i].is_object())
        return std::string();
    const auto state = report[i].find("state");
    const char* key = state != report[i].end() && state->is_string()
                          ? HotkeyStatusKey(state->get_ref<const std::string&>())
                          : nullptr;
    return key ? key : std::string();
}

std::shared_ptr<lumo::Widget> HotkeyRow(const Page& page, const nlohmann::json& entry, std::size_t i,
                                        const nlohmann::json& report) {
    const std::string path = "/hotkey_list/" + std::to_string(i);
    const auto draft = page.draft;
    const PostFunction post = page.post;

    const auto enabledIt = entry.find("enabled");
    const bool enabled = enabledIt == entry.end() || !enabledIt->is_boolean() || enabledIt->get<bool>();
    auto check = lumo::Checkbox::create(enabled);
    check->setSize(20, 20);
    check->setActiveColor(MakePalette(page.dark).accent);
    check->setOnChanged([draft, post, path](bool on) {
        WriteAt(draft->config, path + "/enabled", on);
        post(ChangedAt(*draft, {path + "/enabled"}));
    });

    auto keys = page.MakeTextField(page.tr("settings.hotkey.keys_placeholder"));
    keys->setHeight(38);
    const auto keysIt = entry.find("keys");
    keys->setText(keysIt != entry.end() && keysIt->is_string() ? keysIt->get<std::string>() : std::string());
    keys->setOnChanged([draft, path](const std::string& text) { WriteAt(draft->config, path + "/keys", text); });
    keys->setOnSubmitted([draft, post, path](const std::string&) { post(ChangedAt(*draft, {path + "/keys"})); });
    keys->setOnFocusChange([draft, post, path](bool focused) {
        post(HotkeyEditing{focused});
        if (!focused)
            post(ChangedAt(*draft, {path + "/keys"}));
    });

    auto remove = page.CloseButton([draft, post, i] {
        nlohmann::json& list = draft->config["hotkey_list"];
        if (!list.is_array() || i >= list.size())
            return;
        list.erase(i);
        post(ChangedAt(*draft, {"/hotkey_list"}));
        post(NativeCommand{RefreshPages{}});
    });
    remove->setWidth(30);
    remove->setSemanticsLabel(page.tr("settings.common.delete"));

    auto controls = lumo::Row::create({check, Expand(1, keys), Expand(1, page.ActionPicker(path + "/action")), remove});
    controls->setSpacing(12);
    controls->setCrossAxisAlignment(lumo::kCrossCenter);

    const std::string statusKey = HotkeyStatusTextKey(report, i);
    auto status = page.Label(statusKey.empty() ? std::string() : page.tr(statusKey), 12);
    status->setTextColor(kHotkeyStatusColor);
    status->setVisible(!statusKey.empty());
    draft->hotkeyLabels["hotkey/" + std::to_string(i)] = status;

    auto row = page.MakeColumn();
    row->setSpacing(4);
    row->addChild(controls);
    row->addChild(status);
    const std::string title = keysIt != entry.end() && keysIt->is_string() ? keysIt->get<std::string>() : "";
    return page.Sortable(row, "/hotkey_list", i, title);
}

}  // namespace

void BuildHotkeys(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    column->addChild(page.InfoNote(page.tr("settings.hotkey.overview_desc"), true));
    // The last report: the array itself, or the whole message when it came as its own type.
    const nlohmann::json* stored = FindAt(page.state, "/hotkey_registration");
    const nlohmann::json* inner = stored && stored->is_object() ? FindAt(*stored, "/hotkey_registration") : nullptr;
    const nlohmann::json report = inner ? *inner : stored ? *stored : nlohmann::json::array();
    const nlohmann::json& list = ReadAt(page.draft->config, "/hotkey_list");
    for (std::size_t i = 0; i < list.size(); ++i)
        column->addChild(HotkeyRow(page, list[i], i, report));
    column->addChild(page.MakeButton(page.tr("settings.hotkey.add_hotkey"), [draft = page.draft, post = page.post] {
        nlohmann::json& hotkeys = draft->config["hotkey_list"];
        if (!hotkeys.is_array())
            hotkeys = nlohmann::json::array();
        hotkeys.push_back({{"enabled", true}, {"keys", ""}, {"action", "copy"}});
        post(ChangedAt(*draft, {"/hotkey_list"}));
        post(NativeCommand{RefreshPages{}});
    }));
}

}  // namespace quorv::settings
