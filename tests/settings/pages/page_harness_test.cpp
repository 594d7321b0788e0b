// The page fixture itself: it builds like the settings window, records what pages post and answers like
// the host, and its synthetic events reach the widgets.

#include <gtest/gtest.h>

#include "lumo/core/scroll_controller.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/switch.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/list_drop_target.h"
#include "settings/framework/settings_glyph.h"
#include "settings/framework/settings_messages.h"
#include "settings/pages/pages_fixture.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PagesFixture;

TEST(PageHarness, ThePageHoldsWhatTheHostGivesIt) {
    PagesFixture f("/general");
    for (const char* asset : {"toolbar_icons", "keyboard_layout", "device_wallpaper", "language_order"})
        EXPECT_TRUE(f.page.state.contains(asset)) << asset;
    EXPECT_TRUE(f.page.state["device_wallpaper"].is_string());
    EXPECT_TRUE(f.page.state["language_order"].is_array());
    EXPECT_TRUE(f.page.language.empty()) << "only when asked for";
    f.WithLanguages();
    ASSERT_EQ(f.page.language.size(), 10u) << "the built-in list of ten languages";
    EXPECT_EQ(f.page.language, test::BuiltInLanguages());
    EXPECT_EQ(f.page.tr("settings.common.cancel"), "Cancel");
    EXPECT_EQ(f.Config(), f.page.config) << "the edited configuration starts as the defaults";
    EXPECT_EQ(f.page.textColor, MakePalette(false).text);
    PagesFixture dark("/general", true);
    EXPECT_EQ(dark.page.mutedColor, MakePalette(true).mutedText);
}

TEST(PageHarness, BuildingGeneralFromTheDefaultsPostsNothing) {
    PagesFixture f("/general");
    const auto column = f.Show();
    EXPECT_FALSE(column->children.empty());
    EXPECT_TRUE(f.posted->empty());
    EXPECT_TRUE(f.Received().empty());
    EXPECT_FALSE(f.Settle());
    EXPECT_EQ(f.builds, 1);
}

TEST(PageHarness, ATappedSwitchIsCapturedWithItsDraft) {
    PagesFixture f("/gesture");
    f.Show();
    const auto switches = All<lumo::Switch>(f.root);
    ASSERT_FALSE(switches.empty());
    const bool before = switches[0]->on;
    f.Tap(*switches[0]);
    EXPECT_NE(switches[0]->on, before) << "the tap reached the switch";
    ASSERT_EQ(f.Actions(), std::vector<std::string>{"draft_changed"});
    ASSERT_EQ(f.Received().size(), 1u);
    const auto* changed = std::get_if<DraftChanged>(&f.Received().back());
    ASSERT_NE(changed, nullptr);
    EXPECT_FALSE(changed->invalid);
    ASSERT_EQ(changed->edits.size(), 1u) << "the switch's value, not the whole draft";
    EXPECT_EQ(changed->edits[0].value, f.Config().at(json::json_pointer(changed->edits[0].pointer)))
        << "the value as written before the post";
    EXPECT_NE(changed->edits[0].value, f.page.config.at(json::json_pointer(changed->edits[0].pointer)));
    f.Settle();
    EXPECT_EQ(f.hostDraft, f.Config()) << "the host took the edit";
    EXPECT_EQ(f.builds, 1) << "a value edit rebuilds nothing";
}

TEST(PageHarness, RefreshAndNavigationRebuildThroughTheRouterAfterTheCallback) {
    PagesFixture f("/gesture");
    f.Show();
    const auto first = f.root;
    f.page.post(NativeCommand{RefreshPages{}});
    EXPECT_EQ(f.root, first) << "nothing rebuilt while the page's callback runs";
    EXPECT_TRUE(f.Settle());
    EXPECT_NE(f.root, first);
    EXPECT_EQ(f.builds, 2);
    EXPECT_FALSE(All<lumo::Switch>(f.root).empty()) << "the gesture page again";

    f.page.post(NavigateTo{"/ocr"});
    EXPECT_TRUE(f.Settle());
    EXPECT_EQ(f.page.path, "/ocr");
    EXPECT_EQ(f.builds, 3);

    // The shell is rebuilt as the shell.
    f.ShowShell();
    f.page.post(NativeCommand{RefreshPages{}});
    f.Settle();
    EXPECT_EQ(f.builds, 5);
    EXPECT_NE(f.root, std::static_pointer_cast<lumo::Widget>(f.column));
}

TEST(PageHarness, ABuilderThatThrowsLeavesItsErrorText) {
    PagesFixture f("/match_global");
    f.Show();
    EXPECT_EQ(f.BuildError(), "");
    // A setting of another kind shows as its default (see mistyped_settings_test.cpp); a rule of the
    // list whose switch is no switch still stops its page.
    f.Config()["match_global"][0]["enabled"] = 3;
    f.Show();
    EXPECT_NE(f.BuildError().find("type must be boolean"), std::string::npos) << f.BuildError();
    EXPECT_TRUE(All<lumo::Switch>(f.root).empty()) << "nothing half built stays";
}

TEST(PageHarness, WhatTheHostRebuildsAfter) {
    struct RebuildCase {
        SettingsCommand command;
        bool rebuilds;
    };
    const RebuildCase cases[] = {
        {DraftChanged{}, false},
        {LanguagePatch{0, "/a", "b"}, false},
        {LanguageChanged{json::array()}, false},
        {HotkeyEditing{true}, false},
        {RunScript{"x()", 1}, false},
        {WindowClose{}, false},
        {NativeCommand{RefreshPages{}}, true},
        {NativeCommand{FetchVersion{"https://example.invalid"}}, true},
        {SaveAction{0, json::object()}, true},
        {NativeCommand{RequestDeviceSnapshot{}}, true},
    };
    for (const RebuildCase& c : cases) {
        PagesFixture f("/gesture");
        f.Show();
        f.page.post(c.command);
        EXPECT_EQ(f.Settle(), c.rebuilds) << CommandName(c.command);
        EXPECT_EQ(f.builds, c.rebuilds ? 2 : 1) << CommandName(c.command);
    }
    // A widget shown on its own has no builder: the answer is given, nothing is rebuilt.
    PagesFixture alone("/gesture");
    auto label = alone.page.Label("alone", 14);
    alone.Show(label);
    alone.page.post(NativeCommand{RefreshPages{}});
    EXPECT_TRUE(alone.Settle());
    EXPECT_EQ(alone.root, label);
}

TEST(PageHarness, AResetPutsTheSectionsDefaultsIntoANewDraft) {
    PagesFixture f("/gesture");
    f.Show();
    f.Config()["gesture"]["show_trail"] = false;
    f.Config()["ocr"]["engine"] = "network";
    const auto before = f.page.draft;
    f.page.draft->texts["view"] = "kept?";
    f.page.post(NativeCommand{ResetSection{"gesture"}});
    EXPECT_TRUE(f.Settle());
    EXPECT_NE(f.page.draft, before);
    EXPECT_EQ(f.Config()["gesture"], f.page.config["gesture"]);
    EXPECT_EQ(f.Config()["ocr"]["engine"], "network") << "other sections keep their edits";
    EXPECT_TRUE(f.page.draft->texts.empty());
    // The new page posts with the new Draft.
    f.Config()["gesture"]["show_trail"] = false;
    f.page.post(ChangedAt(*f.page.draft, {"/gesture/show_trail"}));
    f.Settle();
    EXPECT_EQ(f.hostDraft, f.Config());
}

TEST(PageHarness, TypeMessagesReachTheStateAndTheListenerOfTheirType) {
    PagesFixture f("/general");
    f.Show();
    std::vector<json> heard;
    f.page.draft->listeners["schedule_runtime_update"] =
        ListenFor<PassedOn>([&](const PassedOn& update) { heard.push_back(update.message); });
    f.Deliver({{"type", "schedule_runtime_update"}, {"tasks", json::array()}});
    f.Deliver({{"type", "input_stats_snapshot"}, {"total", 3}});
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0]["type"], "schedule_runtime_update");
    EXPECT_EQ(f.page.state["input_stats_snapshot"]["total"], 3) << "kept for the next build";
    EXPECT_EQ(f.builds, 1);
    EXPECT_TRUE(f.Deliver({{"type", "remote_version_info"}, {"version", "9.9.9"}})) << "the General page shows it";
    EXPECT_EQ(f.builds, 2);
    f.page.path = "/ocr";
    EXPECT_FALSE(f.Deliver({{"type", "remote_version_info"}, {"version", "9.9.9"}}));
    f.page.path = "/general";
    // A build replaces the listeners with the new page's.
    f.page.post(NativeCommand{RefreshPages{}});
    f.Settle();
    f.Deliver({{"type", "schedule_runtime_update"}});
    EXPECT_EQ(heard.size(), 1u);
}

TEST(PageHarness, ADragOfASortableRowMovesTheElementAndRebuilds) {
    PagesFixture f("/extra");
    f.Config()["extra"] = {"a", "b", "c", "d"};
    PageBuilder rows = [](const Page& page, const std::shared_ptr<lumo::Column>& column) {
        const json& list = page.draft->config["extra"];
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::string name = list[i].get<std::string>();
            column->addChild(page.Sortable(page.Label(name, 14), "/extra", i, name));
        }
    };
    f.router.pages["extra"] = rows;
    f.Show();
    auto targets = All<ListDropTarget>(f.root);
    ASSERT_EQ(targets.size(), 4u);
    // Rows are dragged by their grip. A on the lower half of C; the mark shows while the pointer is there.
    const auto grip = [&](std::size_t row) { return All<SettingsGlyph>(targets[row]).at(0); };
    f.Drag(*grip(0), *targets[2], 0.75f, false);
    EXPECT_EQ(targets[2]->side, 1);
    f.DragRelease();
    EXPECT_EQ(f.Config()["extra"], json({"b", "c", "a", "d"}));
    EXPECT_EQ(f.Actions(), (std::vector<std::string>{"draft_changed", "refresh_native"}));
    EXPECT_EQ(f.builds, 2) << "rebuilt with fresh indices";
    EXPECT_EQ(f.hostDraft["extra"], json({"b", "c", "a", "d"}));

    // Moving into the gap between rows clears the mark of the last target.
    targets = All<ListDropTarget>(f.root);
    f.Drag(*grip(3), *targets[1], 0.25f, false);
    EXPECT_EQ(targets[1]->side, -1);
    f.DragMoveTo(f.window.root->localToGlobal({f.window.root->frame().width * 0.5f, 2900}));
    EXPECT_EQ(targets[1]->side, 0);
    f.DragRelease();
    EXPECT_EQ(f.Config()["extra"], json({"b", "c", "a", "d"})) << "dropped outside the list";
}

TEST(PageHarness, KeysGoToTheFocusedWidgetAndTheWheelScrolls) {
    PagesFixture f("/general");
    int presses = 0;
    auto button = f.page.MakeButton("Go", [&] { ++presses; });
    f.Show(button);
    f.KeyOn(*button, lumo::kKeyEnter);
    f.Key(lumo::kKeySpace);
    EXPECT_EQ(presses, 2);
    f.Tap(*button);
    EXPECT_EQ(presses, 3);

    PagesFixture shell("/actions");
    shell.Resize(900, 300);
    shell.ShowShell();
    const auto scroll = ScrollControllerFor(*shell.page.draft, "/actions");
    EXPECT_EQ(scroll->offset(), 0.0f);
    // A text of the page area (right of the navigation) that lies inside the window.
    std::shared_ptr<lumo::Text> inPage;
    for (const auto& text : All<lumo::Text>(shell.root)) {
        const lumo::Point at = PagesFixture::CentreOf(*text);
        if (!inPage && at.x > 300 && at.y > 120 && at.y < 280)
            inPage = text;
    }
    ASSERT_TRUE(inPage);
    shell.Wheel(*inPage, -3);
    EXPECT_GT(scroll->offset(), 0.0f) << "the page scrolled";
}

TEST(PageHarness, FixedWidthTextMakesLayoutsPlatformFree) {
    PagesFixture f("/general");
    f.MeasureFixedWidth(8);
    auto label = f.page.Label("abcd", 14);
    f.Show(lumo::Row::create({label}));
    EXPECT_EQ(label->frame().width, 32.0f);
}

}  // namespace
}  // namespace quorv::settings
