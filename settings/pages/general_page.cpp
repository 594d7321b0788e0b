#include "settings/pages/general_page.h"

#include <initializer_list>
#include <string>

#include "app/config/config_keys.h"
#include "lumo/core/multi_child_widget.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/draft_access.h"
#include "settings/pages/general_about.h"

namespace quorv::settings {
namespace {

constexpr float kGeneralRowBasis = 340;
constexpr float kGeneralChoiceBasis = 280;

// The rows of a section after its title flow in a wrapping grid: two or more to a line on a wide page.
void WrapSectionRows(const Page& page, const std::shared_ptr<lumo::Column>& section) {
    page.WrapGrid(section, 1, kGeneralRowBasis);
}

struct ToggleRow {
    std::string pointer;
    const char* label;
    const char* desc;
};

void ToggleRows(const Page& page, const std::shared_ptr<lumo::Column>& section, std::initializer_list<ToggleRow> rows) {
    for (const auto& [pointer, label, desc] : rows)
        page.Toggle(section, pointer, label, desc);
}

// "auto", then one option per language table that has "metadata" (its key, and its name untranslated).
std::vector<std::pair<std::string, std::string>> LanguageOptions(const Page& page) {
    std::vector<std::pair<std::string, std::string>> options{{"auto", page.tr("settings.general.lang_auto")}};
    if (!page.language.is_array())
        return options;
    for (const auto& table : page.language.get()) {
        if (!table.is_object() || !table.contains("metadata") || !table["metadata"].is_object())
            continue;
        const auto& metadata = table["metadata"];
        options.emplace_back(metadata.value("key", std::string()), metadata.value("name", std::string()));
    }
    return options;
}

void ShowWhen(const std::weak_ptr<lumo::Widget>& weak, bool shown) {
    if (const auto widget = weak.lock())
        widget->setVisible(shown);
}

bool NetworkRecognition(const Draft& draft) {
    const nlohmann::json* engine = FindAt(draft.config, ConfigPointer(kOcrSection, kOcrEngineKey));
    return engine != nullptr && engine->is_string() && *engine == "network";
}

bool TrayHidden(const Draft& draft) {
    const nlohmann::json* hidden = FindAt(draft.config, ConfigPointer(kGeneralSection, kHideTrayIconKey));
    return hidden != nullptr && hidden->is_boolean() && hidden->get<bool>();
}

}  // namespace

void BuildGeneral(const Page& page, const std::shared_ptr<lumo::Column>& column) {
    const auto core = page.Section(column, "settings.general.core_features");
    ToggleRows(
        page, core,
        {{ConfigPointer(kGestureSection, kEnabledKey), "settings.nav.gesture", "settings.general.gestures_desc"},
         {ConfigPointer(kFindMouseSection, kEnabledKey), "settings.nav.find_mouse", "settings.general.find_mouse_desc"},
         {ConfigPointer(kKeyEchoSection, kEnabledKey), "settings.nav.key_echo", "settings.general.key_echo_desc"},
         {ConfigPointer(kInputStatsSection, kEnabledKey), "settings.nav.input_stats",
          "settings.general.input_stats_desc"}});
    WrapSectionRows(page, core);

    const auto desktop = page.Section(column, "settings.general.desktop_features");
    ToggleRows(
        page, desktop,
        {{ConfigPointer(kGeneralSection, kAltVolumeKey), "settings.general.alt_volume",
          "settings.general.alt_volume_desc"},
         {ConfigPointer(kGeneralSection, kAltMoveKey), "settings.general.alt_move", "settings.general.alt_move_desc"},
         {ConfigPointer(kGeneralSection, kDesktopIconToggleKey), "settings.general.desktop_icon_toggle",
          "settings.general.desktop_icon_toggle_desc"},
         {ConfigPointer(kGeneralSection, kTaskbarShowDesktopKey), "settings.general.taskbar_show_desktop",
          "settings.general.taskbar_show_desktop_desc"}});
    WrapSectionRows(page, desktop);

    const auto power = page.Section(column, "settings.general.power_display");
    ToggleRows(page, power,
               {{ConfigPointer(kGeneralSection, kPreventSleepKey), "settings.general.prevent_sleep",
                 "settings.general.prevent_sleep_desc"},
                {ConfigPointer(kGeneralSection, kKeepDisplayOnKey), "settings.general.keep_display_on",
                 "settings.general.keep_display_on_desc"}});
    WrapSectionRows(page, power);

    const auto personal = page.Section(column, "settings.general.personalization");
    page.Choice(personal, ConfigPointer(kGeneralSection, kLanguageKey), "settings.general.language",
                "settings.general.language_desc", LanguageOptions(page));
    page.Choice(personal, ConfigPointer(kGeneralSection, kThemeKey), "settings.general.theme",
                "settings.general.theme_desc",
                {{"auto", page.tr("settings.general.theme_auto")},
                 {"light", page.tr("settings.general.theme_light")},
                 {"dark", page.tr("settings.general.theme_dark")}});
    page.WrapGrid(personal, 1, kGeneralChoiceBasis);

    const auto ocr = page.Section(column, "settings.ocr.title");
    const auto notice = page.InfoNote(page.tr("settings.ocr.network_notice"), false);
    page.Choice(
        ocr, ConfigPointer(kOcrSection, kOcrEngineKey), "settings.ocr.engine", "settings.ocr.engine_desc",
        {{"system", page.tr("settings.ocr.engine_system")}, {"network", page.tr("settings.ocr.engine_network")}},
        [draft = page.draft, weak = std::weak_ptr<lumo::Widget>(notice)] {
            ShowWhen(weak, NetworkRecognition(*draft));
        });
    ocr->addChild(notice);
    notice->setVisible(NetworkRecognition(*page.draft));

    const auto telemetry = page.Section(column, "settings.general.telemetry_title");
    page.Toggle(telemetry, ConfigPointer(kTelemetrySection, kEnabledKey), "settings.general.telemetry_enabled",
                "settings.general.telemetry_desc");
    telemetry->addChild(page.InfoNote(page.tr("settings.general.telemetry_privacy"), false));

    const auto advanced = page.Section(column, "settings.general.advanced");
    ToggleRows(page, advanced,
               {{ConfigPointer(kGeneralSection, kStartupAdminKey), "settings.general.startup_admin",
                 "settings.general.startup_admin_desc"},
                {ConfigPointer(kGeneralSection, kFirstRunKey), "settings.general.first_run",
                 "settings.general.first_run_desc"}});
    const auto hint = page.Label(page.tr("settings.general.hide_tray_hint"), 13);
    hint->setTextColor(page.mutedColor);
    page.Toggle(advanced, ConfigPointer(kGeneralSection, kHideTrayIconKey), "settings.general.hide_tray",
                "settings.general.hide_tray_desc",
                [draft = page.draft, weak = std::weak_ptr<lumo::Widget>(hint)] { ShowWhen(weak, TrayHidden(*draft)); });
    advanced->addChild(hint);
    hint->setVisible(TrayHidden(*page.draft));
    AppendConfigFileActions(page, advanced);

    AppendAboutBlock(page, column);
}

}  // namespace quorv::settings
