#include "settings/pages/language_page.h"

#include <gtest/gtest.h>

#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/drag_and_drop.h"
#include "lumo/widgets/interaction_container.h"
#include "lumo/widgets/list_view.h"
#include "lumo/widgets/overlay.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/icon_button.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_assets.h"
#include "settings/pages/language_texts.h"
#include "settings/pages/page_routes.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

json LanguageTable(const std::string& key, const std::string& name, const std::string& exitText) {
    return {{"metadata", {{"key", key}, {"name", name}}},
            {"menu", {{"exit", exitText}, {"settings", "Settings"}}},
            {"settings", {{"general", {{"theme", "Theme"}, {"about", "About"}}}, {"language", {{"reset", "Reset"}}}}},
            {"actions", {{"copy", "Copy"}}},
            {"tips", {{"hidden", "not listed"}}}};
}

// The language page built in a window whose root overlay takes the dialogs.
struct LanguageWindow {
    explicit LanguageWindow(json languages) {
        f.page.language = std::move(languages);
        window.onSizeChanged(1200, 900);
        Build();
    }
    void Build() {
        column = f.Column();
        BuildLanguage(f.page, column);
        overlay = lumo::Overlay::create({std::make_shared<lumo::OverlayEntry>(column)});
        window.setRootWidget(overlay);
    }
    json& Languages() { return f.page.draft->languages; }
    std::shared_ptr<lumo::Button> IconLabelled(const std::string& label, std::size_t nth) const {
        std::size_t seen = 0;
        for (const auto& button : All<IconButton>(column))
            if (button->semanticsRecord().label == label && seen++ == nth)
                return button;
        return nullptr;
    }
    std::shared_ptr<lumo::Widget> Dialog() const {
        return overlay->entries.size() > 1 ? overlay->entries.back()->content : nullptr;
    }
    void Press(const std::string& label) const {
        for (const auto& button : All<lumo::Button>(Dialog()))
            if (button->label == label)
                return button->interaction().onTap();
        ADD_FAILURE() << label;
    }
    std::shared_ptr<lumo::TextField> MetaField(std::size_t index) const {
        // The search field comes first, then name and identifier.
        return All<lumo::TextField>(column).at(1 + index);
    }

    PageFixture f{"/language"};
    lumo::HeadlessWindow window;
    std::shared_ptr<lumo::Column> column;
    std::shared_ptr<lumo::Overlay> overlay;
};

json ThreeLanguages() {
    return json::array({LanguageTable("en_US", "English", "Exit"), LanguageTable("de_DE", "Deutsch", "Beenden"),
                        LanguageTable("fr_FR", "Francais", "Quitter")});
}

std::vector<std::string> LanguageKeys(const json& languages) {
    std::vector<std::string> keys;
    for (const auto& l : languages)
        keys.push_back(l["metadata"]["key"]);
    return keys;
}

TEST(LanguageTexts, RowsFollowTheFileOrderSectionBySection) {
    PageFixture f("/language");
    f.page.draft->languages = json::array({LanguageTable("en_US", "English", "Exit")});
    f.page.draft->languages[0]["settings"]["zeta"] = {{"x", "X"}};
    f.page.draft->languages[0]["settings"]["general"]["a/b"] = "slash";
    f.page.draft->languages[0]["settings"]["general"]["n"] = 3;
    f.page.state["language_order"] = {"/menu/settings",          "/menu/exit",          "/settings/language/reset",
                                      "/settings/general/theme", "/settings/missing/x", "/settings/general/about",
                                      "/menu/settings"};
    const auto rows = LanguageRows(f.page, 0);
    std::vector<std::string> lines;
    for (const auto& row : rows) {
        std::string line = row.title;
        for (const auto& e : row.entries)
            line += "[" + e.path + "|" + e.label + "|" + e.key + "]";
        lines.push_back(line);
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "MENU",
                         "[/menu/settings|settings|menu.settings][/menu/exit|exit|menu.exit]",
                         "language",
                         "[/settings/language/reset|reset|settings.language.reset]",
                         "general",
                         "[/settings/general/theme|theme|settings.general.theme][/settings/general/about|about|"
                         "settings.general.about]",
                         "[/settings/general/a~1b|a/b|settings.general.a~1b]",
                         "zeta",
                         "[/settings/zeta/x|x|settings.zeta.x]",
                         "ACTIONS",
                         "[/actions/copy|copy|actions.copy]",
                     }));
}

TEST(LanguageTexts, SearchIsCaseBlindForAsciiOnlyAndDropsEmptySections) {
    PageFixture f("/language");
    f.page.draft->languages = json::array({LanguageTable("en_US", "English", "\xC3\x89xit")});
    auto count = [&f](const std::string& search) {
        f.page.draft->texts["language_search"] = search;
        std::size_t entries = 0;
        std::vector<std::string> titles;
        for (const auto& row : LanguageRows(f.page, 0)) {
            entries += row.entries.size();
            if (!row.title.empty())
                titles.push_back(row.title);
        }
        return std::make_pair(entries, titles);
    };
    EXPECT_EQ(count("GENERAL"), count("general"));
    EXPECT_EQ(count("general").first, 2u);
    EXPECT_EQ(count("general").second, std::vector<std::string>{"general"});
    EXPECT_EQ(count("menu").first, 2u) << "the section title is searched too";
    EXPECT_EQ(count("\xC3\xA9xit").first, 0u) << "letters outside ASCII match only in the same case";
    EXPECT_EQ(count("\xC3\x89xit").first, 1u);
    EXPECT_EQ(count("").first, 6u);
    EXPECT_TRUE(count("nothing like it").second.empty());
}

TEST(LanguagePage, EditingATextPatchesThatLanguageOnly) {
    LanguageWindow w(ThreeLanguages());
    w.f.page.draft->texts["language_index"] = "1";
    w.Build();
    w.f.posted->clear();
    const auto list = All<lumo::ListView>(w.column).at(0);
    const auto line = list->itemBuilder(1);
    const auto fields = All<lumo::TextField>(line);
    ASSERT_EQ(fields.size(), 2u);
    EXPECT_EQ(fields[0]->semanticsRecord().label, "menu.exit value");
    EXPECT_EQ(fields[0]->text, "Beenden");
    test::TypeInto(*fields[0], "Schliessen");
    ASSERT_EQ(w.f.posted->size(), 1u);
    EXPECT_EQ(w.f.posted->at(0), SettingsCommand(LanguagePatch{1, "/menu/exit", "Schliessen"}));
    ASSERT_FALSE(w.f.Received().empty());
    EXPECT_EQ(w.f.Received().back(), SettingsCommand(LanguagePatch{1, "/menu/exit", "Schliessen"}))
        << "as the host gets it: without the Draft's edits";
    EXPECT_EQ(w.Languages()[1]["menu"]["exit"], "Schliessen");
    EXPECT_EQ(w.Languages()[0]["menu"]["exit"], "Exit");
}

TEST(LanguagePage, SearchRefiltersTheListInPlace) {
    LanguageWindow w(ThreeLanguages());
    const auto list = All<lumo::ListView>(w.column).at(0);
    EXPECT_EQ(list->itemCount, 8) << "four headers and four lines";
    EXPECT_EQ(list->semanticsRecord().label, "language-fields");
    test::TypeInto(*All<lumo::TextField>(w.column).at(0), "THEME");
    EXPECT_EQ(list->itemCount, 2);
    EXPECT_EQ(w.f.page.draft->texts["language_search"], "THEME");
    EXPECT_TRUE(w.f.posted->empty());
    w.Build();
    EXPECT_EQ(All<lumo::TextField>(w.column).at(0)->text, "THEME") << "kept over a rebuild";
    EXPECT_EQ(All<lumo::ListView>(w.column).at(0)->itemCount, 2);
}

TEST(LanguagePage, CloneRefusesATakenIdentifierInTheSameCase) {
    LanguageWindow w(ThreeLanguages());
    w.IconLabelled("Clone", 1)->interaction().onTap();
    ASSERT_TRUE(w.Dialog());
    auto fields = All<lumo::TextField>(w.Dialog());
    ASSERT_EQ(fields.size(), 2u);
    const auto error = [&w] {
        for (const auto& t : All<lumo::Text>(w.Dialog()))
            if (t->text() == "Correct invalid values before saving")
                return t;
        return std::shared_ptr<lumo::Text>();
    }();
    ASSERT_TRUE(error);
    EXPECT_FALSE(error->isVisible());
    fields[0]->setText("fr_FR");
    fields[1]->setText("Mine");
    w.Press("Confirm");
    EXPECT_TRUE(error->isVisible());
    EXPECT_EQ(w.Languages().size(), 3u);
    EXPECT_TRUE(w.f.posted->empty());
    fields[0]->setText("FR_fr");
    w.Press("Confirm");
    ASSERT_EQ(w.Languages().size(), 4u);
    EXPECT_EQ(w.Languages()[3]["metadata"], (json{{"key", "FR_fr"}, {"name", "Mine"}}));
    json expected = w.Languages()[1];
    expected["metadata"] = w.Languages()[3]["metadata"];
    EXPECT_EQ(w.Languages()[3], expected) << "every other section copied";
    EXPECT_EQ(w.f.page.draft->texts["language_index"], "3");
    EXPECT_EQ(w.f.Actions(), (std::vector<std::string>{"language_changed", "refresh_native"}));
    EXPECT_EQ(std::get<LanguageChanged>(w.f.posted->at(0)).languages, w.Languages());
}

TEST(LanguagePage, DeleteAsksThenSelectsTheFirst) {
    LanguageWindow w(ThreeLanguages());
    w.f.page.draft->texts["language_index"] = "2";
    w.Build();
    w.IconLabelled("Delete", 1)->interaction().onTap();
    w.Press("Cancel");
    EXPECT_TRUE(w.f.posted->empty());
    w.IconLabelled("Delete", 1)->interaction().onTap();
    w.Press("Confirm");
    EXPECT_EQ(LanguageKeys(w.Languages()), (std::vector<std::string>{"en_US", "fr_FR"}));
    EXPECT_EQ(w.f.page.draft->texts["language_index"], "0");
    EXPECT_EQ(w.f.Actions(), (std::vector<std::string>{"language_changed", "refresh_native"}));

    LanguageWindow single(json::array({LanguageTable("en_US", "English", "Exit")}));
    EXPECT_FALSE(single.IconLabelled("Delete", 0)->isVisible());
    EXPECT_TRUE(single.IconLabelled("Clone", 0)->isVisible());
}

TEST(LanguagePage, DraggingMovesAndSelectsTheDraggedLanguage) {
    LanguageWindow w(ThreeLanguages());
    const auto targets = All<ListDropTarget>(w.column);
    ASSERT_EQ(targets.size(), 3u);
    EXPECT_FALSE(targets[0]->accepts(std::any(7)));
    EXPECT_TRUE(targets[0]->accepts(std::any(LanguageDrag{2})));
    lumo::DragDetails drop;
    drop.data = LanguageDrag{0};
    targets[2]->setFrame({targets[2]->frame().left, targets[2]->frame().top, targets[2]->frame().width, 52});
    drop.localY = 40;
    targets[2]->onAccept(drop);
    EXPECT_EQ(LanguageKeys(w.Languages()), (std::vector<std::string>{"de_DE", "fr_FR", "en_US"}));
    EXPECT_EQ(w.f.page.draft->texts["language_index"], "2");
    EXPECT_EQ(w.f.Actions(), (std::vector<std::string>{"language_changed", "refresh_native"}));
    w.f.posted->clear();
    drop.data = LanguageDrag{1};
    targets[1]->onAccept(drop);
    EXPECT_TRUE(w.f.posted->empty()) << "a drop onto itself changes nothing";
}

TEST(LanguagePage, SelectingARowRebuildsWithThatLanguage) {
    LanguageWindow w(ThreeLanguages());
    std::vector<std::shared_ptr<lumo::InteractionContainer>> bodies;
    for (const auto& c : All<lumo::InteractionContainer>(w.column))
        if (c->semanticsRecord().label == "Francais\nfr_FR")
            bodies.push_back(c);
    ASSERT_EQ(bodies.size(), 1u);
    bodies[0]->interaction().onTap();
    EXPECT_EQ(w.f.page.draft->texts["language_index"], "2");
    EXPECT_EQ(w.f.Actions(), std::vector<std::string>{"refresh_native"});
    w.Build();
    EXPECT_EQ(w.MetaField(0)->text, "Francais");
    w.f.page.draft->texts["language_index"] = "7";
    w.Build();
    EXPECT_EQ(w.MetaField(0)->text, "English") << "an index past the list falls back to the first";
}

TEST(LanguagePage, NameAndIdentifierFields) {
    LanguageWindow w(ThreeLanguages());
    const auto name = w.MetaField(0);
    const auto key = w.MetaField(1);
    test::TypeInto(*name, "Englisch");
    EXPECT_EQ(w.Languages()[0]["metadata"]["name"], "Englisch");
    test::TypeInto(*name, "");
    EXPECT_EQ(w.Languages()[0]["metadata"]["name"], "Englisch") << "an empty name is never stored";
    EXPECT_TRUE(w.f.posted->empty()) << "typing posts nothing";
    name->interaction().onFocusChange(false);
    EXPECT_EQ(name->text, "Englisch");
    EXPECT_EQ(w.f.Actions(), std::vector<std::string>{"language_changed"});

    const struct {
        const char* typed;
        const char* stored;
    } keys[] = {{"de_DE", "en_US"}, {"", "en_US"}, {"en_US", "en_US"}, {"en_GB", "en_GB"}};
    for (const auto& k : keys) {
        w.f.posted->clear();
        test::TypeInto(*key, k.typed);
        EXPECT_EQ(w.Languages()[0]["metadata"]["key"], LanguageKeys(w.Languages())[0]) << "nothing while typing";
        key->interaction().onFocusChange(false);
        EXPECT_EQ(w.Languages()[0]["metadata"]["key"], k.stored) << k.typed;
        EXPECT_EQ(key->text, k.stored) << k.typed;
        EXPECT_EQ(w.f.Actions(), std::vector<std::string>{"language_changed"}) << k.typed;
    }
}

TEST(LanguagePage, ResetAsksThenPostsTheLanguageReset) {
    LanguageWindow w(ThreeLanguages());
    for (const auto& button : All<lumo::Button>(w.column))
        if (button->semanticsRecord().label == "Reset to Default")
            button->interaction().onTap();
    w.Press("Confirm");
    ASSERT_EQ(w.f.posted->size(), 1u);
    EXPECT_EQ(w.f.posted->at(0), SettingsCommand(NativeCommand{ResetSection{"language"}}));
}

TEST(LanguagePage, BuiltInTablesThroughTheShell) {
    PageFixture f("/language");
    f.page.language = json::parse(EmbeddedResources(test::EmbeddedFiles())("default_language.json").value());
    LoadStateAssets(f.page.state.Writable(), EmbeddedResources(test::EmbeddedFiles()));
    const auto root = BuildSettingsShell(f.page, "");
    EXPECT_EQ(All<ListDropTarget>(root).size(), 10u);
    std::size_t entries = 0;
    for (const auto& row : LanguageRows(f.page, 0))
        entries += row.entries.size();
    std::size_t leaves = 0;
    for (const auto& path : f.page.state["language_order"])
        if (path.get<std::string>().starts_with("/menu/") || path.get<std::string>().starts_with("/settings/") ||
            path.get<std::string>().starts_with("/actions/"))
            ++leaves;
    EXPECT_EQ(entries, leaves);
    EXPECT_GT(entries, 300u);
}

}  // namespace
}  // namespace quorv::settings
