#include "settings/pages/general_page.h"

#include <gtest/gtest.h>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/dropdown_button.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_assets.h"
#include "settings/framework/version_check.h"
#include "settings/pages/general_about.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

std::shared_ptr<lumo::Text> GeneralTextShowing(const std::shared_ptr<lumo::Widget>& root, const std::string& text) {
    for (const auto& label : All<lumo::Text>(root))
        if (label->text() == text)
            return label;
    return nullptr;
}

std::shared_ptr<lumo::DropdownButton> GeneralDropdown(const std::shared_ptr<lumo::Widget>& root,
                                                      const std::string& label) {
    for (const auto& dropdown : All<lumo::DropdownButton>(root))
        if (dropdown->semanticsRecord().label == label)
            return dropdown;
    return nullptr;
}

std::shared_ptr<lumo::Switch> GeneralSwitch(const std::shared_ptr<lumo::Widget>& root, const std::string& label) {
    for (const auto& control : All<lumo::Switch>(root))
        if (control->semanticsRecord().label == label)
            return control;
    return nullptr;
}

std::shared_ptr<lumo::InteractionContainer> GeneralCard(const std::shared_ptr<lumo::Widget>& root,
                                                        const std::string& label) {
    for (const auto& card : All<lumo::InteractionContainer>(root))
        if (card->semanticsRecord().label == label)
            return card;
    return nullptr;
}

// Visible when neither the widget nor any of its parents is hidden.
bool GeneralShown(const std::shared_ptr<lumo::Widget>& widget) {
    for (auto w = widget; w; w = w->parent())
        if (!w->isVisible())
            return false;
    return true;
}

std::shared_ptr<lumo::Column> BuildGeneralInto(PageFixture& f) {
    auto column = f.Column();
    BuildGeneral(f.page, column);
    return column;
}

TEST(GeneralPage, SectionsSwitchesAndFeatureKeys) {
    PageFixture f("/general");
    const auto column = BuildGeneralInto(f);
    EXPECT_EQ(column->children.size(), 8u) << "seven titled sections and the About block";
    EXPECT_EQ(All<lumo::Switch>(column).size(), 14u);
    EXPECT_EQ(All<lumo::DropdownButton>(column).size(), 3u);
    for (const char* title : {"Core Features", "Desktop and Windows", "Power and Display", "Personalization",
                              "Text Recognition", "Error Telemetry", "Advanced", "About"})
        EXPECT_TRUE(GeneralTextShowing(column, title)) << title;
    // The feature switches write their own section's "enabled", not a key under "general".
    const struct {
        const char* label;
        const char* pointer;
    } switches[] = {{"Mouse Gestures", "/gesture/enabled"},
                    {"Find Mouse", "/find_mouse/enabled"},
                    {"Key Echo", "/key_echo/enabled"},
                    {"Input Stats", "/input_stats/enabled"},
                    {"Alt+Drag Window", "/general/alt_move_enabled"},
                    {"Send Anonymous Error Reports", "/telemetry/enabled"}};
    for (const auto& s : switches) {
        const auto control = GeneralSwitch(column, s.label);
        ASSERT_TRUE(control) << s.label;
        const bool before = f.Config()[json::json_pointer(s.pointer)].get<bool>();
        control->onChanged(!before);
        EXPECT_EQ(f.Config()[json::json_pointer(s.pointer)], !before) << s.label;
    }
    EXPECT_FALSE(f.Config()["general"].contains("enabled"));
    EXPECT_EQ(f.posted->size(), 6u);
}

TEST(GeneralPage, NetworkNoticeFollowsTheEngineWithoutARebuild) {
    for (const bool network : {false, true}) {
        PageFixture f("/general");
        f.Config()["ocr"]["engine"] = network ? "network" : "system";
        const auto column = BuildGeneralInto(f);
        const auto notice = GeneralTextShowing(column, f.page.tr("settings.ocr.network_notice"));
        ASSERT_TRUE(notice);
        EXPECT_EQ(GeneralShown(notice), network);
        const auto engine = GeneralDropdown(column, "Recognition Method");
        engine->chooseOption(engine->options[network ? 0 : 1]);
        EXPECT_EQ(f.Config()["ocr"]["engine"], network ? "system" : "network");
        EXPECT_EQ(GeneralShown(notice), !network);
        EXPECT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    }
}

TEST(GeneralPage, NetworkNoticeNamesNoServer) {
    PageFixture f("/general");
    const std::string notice = f.page.tr("settings.ocr.network_notice");
    EXPECT_NE(notice.find("uploads"), std::string::npos);
    for (const char* host : {".app", ".com", "http", "://"})
        EXPECT_EQ(notice.find(host), std::string::npos) << host;
}

TEST(GeneralPage, TrayHintFollowsTheHideTraySwitch) {
    for (const bool hidden : {false, true}) {
        PageFixture f("/general");
        f.Config()["general"]["hide_tray_icon"] = hidden;
        const auto column = BuildGeneralInto(f);
        const auto hint = GeneralTextShowing(column, f.page.tr("settings.general.hide_tray_hint"));
        ASSERT_TRUE(hint);
        EXPECT_EQ(GeneralShown(hint), hidden);
        GeneralSwitch(column, "Hide Tray Icon")->onChanged(!hidden);
        EXPECT_EQ(f.Config()["general"]["hide_tray_icon"], !hidden);
        EXPECT_EQ(GeneralShown(hint), !hidden);
    }
}

TEST(GeneralPage, LanguageChoiceListsAutoThenEveryTableWithMetadata) {
    PageFixture f("/general");
    f.page.language = json::parse(EmbeddedResources(test::EmbeddedFiles())("default_language.json").value());
    f.page.language.Writable().push_back({{"menu", json::object()}});
    f.page.language.Writable().push_back(3);
    f.Config()["general"]["language"] = "de_DE";
    const auto column = BuildGeneralInto(f);
    const auto language = GeneralDropdown(column, "Interface Language");
    ASSERT_TRUE(language);
    std::vector<std::string> values;
    for (const auto& option : language->options)
        values.push_back(option.value);
    EXPECT_EQ(values, (std::vector<std::string>{"auto", "zh_CN", "en_US", "zh_TW", "es_ES", "pt_BR", "fr_FR", "de_DE",
                                                "ja_JP", "ko_KR", "ru_RU"}));
    EXPECT_EQ(language->options[0].label, "Auto (System Default)");
    EXPECT_EQ(language->options[1].label, "\xE7\xAE\x80\xE4\xBD\x93\xE4\xB8\xAD\xE6\x96\x87") << "untranslated";
    language->chooseOption(language->options[2]);
    EXPECT_EQ(f.Config()["general"]["language"], "en_US");
}

TEST(GeneralPage, AboutBlockShowsTheAnswerOfTheLastCheck) {
    const json running = {{"version", "1.4.0"}};
    const struct {
        const char* name;
        json versionInfo;
        json remote;
        std::string status;  // empty: a new-version card
        std::string badge;
    } cases[] = {
        {"no answer yet", running, nullptr, "", "1.4.0"},
        {"failed", running, {{"error", "x"}}, "Operation failed", "1.4.0"},
        {"failed with a version", running, {{"error", "x"}, {"version", "9.0"}}, "Operation failed", "1.4.0"},
        {"same version", running, {{"version", "1.4.0"}, {"notes", "n"}}, "You are up to date", "1.4.0"},
        {"no version in the answer", running, {{"notes", "n"}}, "You are up to date", "1.4.0"},
        {"older remote version", running, {{"version", "1.3.9"}}, "You are up to date", "1.4.0"},
        {"newer remote version", running, {{"version", "1.10.0"}, {"notes", "Faster"}}, "", "1.4.0"},
        {"unknown running version", nullptr, {{"version", "2.0"}, {"notes", ""}}, "", "..."},
    };
    for (const auto& c : cases) {
        PageFixture f("/general");
        if (!c.versionInfo.is_null())
            f.page.state["version_info"] = c.versionInfo;
        if (!c.remote.is_null())
            f.page.state["remote_version_info"] = c.remote;
        const auto column = BuildGeneralInto(f);
        EXPECT_TRUE(GeneralTextShowing(column, c.badge)) << c.name;
        const bool answered = !c.remote.is_null();
        const bool card = answered && c.status.empty();
        EXPECT_EQ(static_cast<bool>(GeneralTextShowing(column, "New Version")), card) << c.name;
        for (const char* status : {"Operation failed", "You are up to date"})
            EXPECT_EQ(static_cast<bool>(GeneralTextShowing(column, status)), c.status == status) << c.name;
        if (card) {
            const auto remote = c.remote["version"].get<std::string>();
            const auto to = GeneralTextShowing(column, remote);
            ASSERT_TRUE(to) << c.name;
            const auto row = std::dynamic_pointer_cast<lumo::Row>(to->parent());
            ASSERT_TRUE(row);
            ASSERT_EQ(row->children.size(), 3u);
            EXPECT_EQ(std::dynamic_pointer_cast<lumo::Text>(row->children[0])->text(), c.badge) << c.name;
            const std::string notes = c.remote.value("notes", "");
            EXPECT_EQ(static_cast<bool>(GeneralTextShowing(column, "Faster")), notes == "Faster") << c.name;
        }
    }
}

TEST(GeneralPage, VersionComparisonAnnouncesOnlyANewerVersion) {
    EXPECT_TRUE(AnnouncesNewVersion("1.0.1", "1.0.0"));
    EXPECT_TRUE(AnnouncesNewVersion("1.10", "1.9"));
    EXPECT_TRUE(AnnouncesNewVersion("1.0", ""));
    EXPECT_FALSE(AnnouncesNewVersion("0.9.9", "1.0.0"));
    EXPECT_FALSE(AnnouncesNewVersion("1.0.0", "1.0.0"));
    EXPECT_FALSE(AnnouncesNewVersion("", "1.0.0"));
    EXPECT_FALSE(AnnouncesNewVersion("", ""));
    EXPECT_FALSE(AnnouncesNewVersion("beta", "1.0.0"));
}

TEST(GeneralPage, ButtonsAndCardsPostTheirCommands) {
    PageFixture f("/general");
    f.page.state["remote_version_info"] = {{"version", "99.0"}};
    const auto column = BuildGeneralInto(f);
    for (const auto& button : All<lumo::Button>(column))
        if (button->semanticsRecord().label == "Check for Updates" || button->label == "Visit Website")
            button->interaction().onTap();
    GeneralCard(column, "Config Files")->interaction().onTap();
    lumo::KeyEvent enter(lumo::kEventKeyDown, lumo::kKeyEnter);
    GeneralCard(column, "Export Settings")->interaction().onKey(enter);
    EXPECT_TRUE(enter.handled);
    ASSERT_EQ(f.posted->size(), 4u);
    EXPECT_EQ((*f.posted)[0], SettingsCommand(NativeCommand{FetchVersion{VersionCheckUrl()}}));
    EXPECT_EQ((*f.posted)[1], SettingsCommand(NativeCommand{OpenUrl{kHomePageUrl}}));
    EXPECT_EQ((*f.posted)[2], SettingsCommand(NativeCommand{OpenConfigFolder{}}));
    EXPECT_EQ((*f.posted)[3], SettingsCommand(NativeCommand{ExportConfig{}}));
}

TEST(GeneralPage, ImportAsksFirstAndCancelPostsNothing) {
    PageFixture f("/general");
    lumo::HeadlessWindow window;
    window.onSizeChanged(1000, 800);
    const auto column = BuildGeneralInto(f);
    const auto overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
    window.setRootWidget(overlay);
    const auto import = GeneralCard(column, "Import Settings");
    ASSERT_TRUE(import);
    auto press = [&overlay](const std::string& label) {
        for (const auto& button : All<lumo::Button>(overlay->entries.back()->content))
            if (button->label == label)
                return button->interaction().onTap();
        FAIL() << label;
    };
    import->interaction().onTap();
    ASSERT_EQ(overlay->entries.size(), 2u);
    EXPECT_TRUE(GeneralTextShowing(overlay->entries.back()->content, "Import settings?"));
    press("Cancel");
    EXPECT_TRUE(f.posted->empty());
    import->interaction().onTap();
    press("Confirm");
    EXPECT_EQ(f.Actions(), std::vector<std::string>{"import_config"});
}

TEST(GeneralPage, TheShellRoutesToTheGeneralPage) {
    PageFixture f("/general");
    EXPECT_TRUE(GeneralSwitch(BuildSettingsShell(f.page, ""), "Alt+Drag Window"));
}

}  // namespace
}  // namespace quorv::settings
