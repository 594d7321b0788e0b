#include "settings/framework/settings_host.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>

#include "app/config/config_manager.h"
#include "app/config/config_patch.h"

#include "host_recorder.h"
#include "lumo/core/scroll_controller.h"
#include "lumo/widgets/text_widget.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using testing::HostRecorder;

// A host opened and built once, as the window shows it first.
class SettingsHostTest : public ::testing::Test {
protected:
    SettingsHostTest() : host(recorder) {
        recorder.host = &host;
        host.Open();
        recorder.BuildContent();
        recorder.TakeCalls();
        recorder.builds = 0;
        recorder.timerStarts.clear();
    }

    Draft& draft() { return *host.fields().draft; }
    std::uint64_t generation() const { return host.fields().buildGeneration; }
    // A page's command through the window's post function of the build of that generation, to the host.
    void AcceptFrom(std::uint64_t build, SettingsCommand command) {
        MakePostFunction(host.fields().draft, build, [this](std::uint64_t g, SettingsCommand sent) {
            host.AcceptEdit(g, sent);
        })(std::move(command));
    }
    void Accept(SettingsCommand command) { AcceptFrom(generation(), std::move(command)); }
    // Records the notices the pages would see.
    std::vector<NoticeShown>& ListenNotices() {
        draft().listeners["notice"] = ListenFor<NoticeShown>([this](const NoticeShown& n) { notices.push_back(n); });
        return notices;
    }

    HostRecorder recorder;
    SettingsHost host;
    std::vector<NoticeShown> notices;
};

TEST_F(SettingsHostTest, OpenAndFirstBuildMakeTheDraft) {
    EXPECT_EQ(host.fields().path, "/general");
    ASSERT_NE(host.fields().draft, nullptr);
    EXPECT_EQ(draft().config, recorder.stored);
    EXPECT_EQ(host.fields().savedConfig, recorder.stored);
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_EQ(generation(), 1u);
    EXPECT_EQ(host.fields().languageKey, "en_US");
}

TEST_F(SettingsHostTest, OldGenerationDoesNothing) {
    draft().config["gesture"]["size"] = 9;
    AcceptFrom(generation() - 1, DraftChanged{});
    AcceptFrom(generation() - 1, NavigateTo{"/gesture"});
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_EQ(host.fields().path, "/general");
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_TRUE(recorder.timerStarts.empty());
    EXPECT_TRUE(recorder.commands.empty());

    recorder.windowExists = false;
    Accept(DraftChanged{});
    EXPECT_FALSE(host.fields().dirty);
}

TEST_F(SettingsHostTest, DraftChangedBurstRestartsTheSaveTimerAndSavesOnce) {
    for (int size : {5, 6, 7}) {
        draft().config["gesture"]["size"] = size;
        Accept(ChangedAt(draft(), {"/gesture/size"}));
    }
    EXPECT_EQ(recorder.timerStarts[HostTimer::Autosave], 3);
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_TRUE(recorder.updates.empty());

    auto& seen = ListenNotices();
    host.OnTimer(HostTimer::Autosave);
    ASSERT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(recorder.updates[0], (json{{"gesture", {{"enabled", true}, {"size", 7}}}}));
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_FALSE(recorder.timerRunning[HostTimer::Autosave]);
    recorder.RunRenderTasks();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], (NoticeShown{"<settings.common.applied>", false, std::nullopt}));
}

TEST_F(SettingsHostTest, AFlipChangesExactlyThePointerItNames) {
    json expected = host.fields().draftConfig;
    expected["gesture"]["enabled"] = false;
    host.AcceptEdit(generation(), DraftChanged{{{"/gesture/enabled", false}}, false});
    EXPECT_EQ(host.fields().draftConfig, expected);
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_EQ(recorder.timerStarts[HostTimer::Autosave], 1);
    host.OnTimer(HostTimer::Autosave);
    ASSERT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(recorder.updates[0], (json{{"gesture", expected["gesture"]}}));
}

TEST_F(SettingsHostTest, ACommandThatFailsShowsItsErrorAndChangesNothing) {
    const HostFields before = host.fields();
    recorder.onCommand = [](const ProgramRequest&) { throw std::runtime_error("Cannot export"); };
    Accept(NativeCommand{ExportConfig{}});
    EXPECT_EQ(host.fields().pendingError, "Cannot export");
    EXPECT_EQ(recorder.builds, 1) << "the error is shown";
    EXPECT_EQ(host.fields().draftConfig, before.draftConfig);
    EXPECT_EQ(host.fields().savedConfig, before.savedConfig);
    EXPECT_EQ(host.fields().path, before.path);
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.timerStarts[HostTimer::Autosave], 0);
}

TEST_F(SettingsHostTest, SaveWithoutRealChangeWritesNothingAndShowsNoToast) {
    Accept(DraftChanged{});
    ListenNotices();
    EXPECT_TRUE(host.SaveSettings());
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(recorder.TakeCalls(), std::vector<std::string>{"apply"});
    recorder.RunRenderTasks();
    EXPECT_TRUE(notices.empty());
}

TEST_F(SettingsHostTest, InvalidDraftIsNeverSaved) {
    draft().invalidPaths.insert("/gesture/size");
    Accept(DraftChanged{});
    EXPECT_TRUE(host.fields().invalid);
    ListenNotices();
    EXPECT_FALSE(host.SaveSettings());
    EXPECT_TRUE(recorder.updates.empty());
    recorder.RunRenderTasks();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], (NoticeShown{"<native.invalid_value>", true, std::nullopt}));
}

TEST_F(SettingsHostTest, NavigateWhileInvalidKeepsThePath) {
    draft().invalidPaths.insert("/gesture/size");
    Accept(NavigateTo{"/gesture"});
    EXPECT_EQ(host.fields().path, "/general");
    EXPECT_EQ(host.fields().pendingError, "<native.invalid_value>");
    EXPECT_EQ(recorder.builds, 1);
    EXPECT_TRUE(recorder.updates.empty());
}

TEST_F(SettingsHostTest, NavigateSavesThenShowsThePage) {
    draft().config["gesture"]["size"] = 8;
    Accept(ChangedAt(draft(), {"/gesture/size"}));
    Accept(NavigateTo{"/gesture"});
    EXPECT_EQ(host.fields().path, "/gesture");
    ASSERT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(recorder.stored["gesture"]["size"], 8);
    EXPECT_EQ(recorder.builds, 1);
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0], ProgramRequest(SubscribeInputStats{false}));
}

TEST_F(SettingsHostTest, EditWithoutDraftChangedIsSavedAfterTheNextBuild) {
    draft().config["gesture"]["size"] = 8;
    Accept(NavigateTo{"/gesture"});
    EXPECT_EQ(host.fields().path, "/gesture");
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_TRUE(recorder.timerRunning[HostTimer::Autosave]);
    host.OnTimer(HostTimer::Autosave);
    EXPECT_EQ(recorder.stored["gesture"]["size"], 8);
}

TEST_F(SettingsHostTest, NavigateRequestsPageData) {
    recorder.stored["input_stats"] = json::object();
    recorder.stored["schedule"] = json::object();
    draft().config = recorder.stored;
    host.fields().savedConfig = recorder.stored;
    Accept(NavigateTo{"/input_stats"});
    Accept(NavigateTo{"/schedule"});
    const std::vector<ProgramRequest> expected = {
        RequestInputStats{},
        SubscribeInputStats{true},
        SubscribeInputStats{false},
        RequestScheduleRuntime{},
    };
    EXPECT_EQ(recorder.commands, expected);
}

TEST_F(SettingsHostTest, TheStatisticsPageIsBuiltBeforeItsDataIsAskedFor) {
    recorder.stored["input_stats"] = json::object();
    draft().config = recorder.stored;
    host.fields().savedConfig = recorder.stored;
    // A statistics store that never answers: the page must stand without its data.
    std::vector<int> buildsWhenAsked;
    recorder.onCommand = [this, &buildsWhenAsked](const ProgramRequest& request) {
        if (std::holds_alternative<RequestInputStats>(request))
            buildsWhenAsked.push_back(recorder.builds);
    };
    Accept(NavigateTo{"/input_stats"});
    EXPECT_EQ(buildsWhenAsked, std::vector<int>{1}) << "asked once, after the page was built";
    EXPECT_TRUE(recorder.renderRunning) << "and shown: rendering goes on while the answer is awaited";
    EXPECT_FALSE(host.fields().state.contains("input_stats_snapshot"));
}

TEST_F(SettingsHostTest, NavigateWithFailedSaveStaysAndRestartsRendering) {
    draft().config["gesture"]["size"] = 8;
    Accept(ChangedAt(draft(), {"/gesture/size"}));
    recorder.updateSucceeds = false;
    Accept(NavigateTo{"/gesture"});
    EXPECT_EQ(host.fields().path, "/general");
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_TRUE(recorder.renderRunning);
    // The failure toast waits for the next build.
    EXPECT_EQ(host.fields().pendingNotice, (NoticeShown{"<native.failed>", true, std::nullopt}));
}

TEST_F(SettingsHostTest, NavigateToMissingPathFallsBackToGeneral) {
    Accept(NavigateTo{"/no_such_section"});
    EXPECT_EQ(host.fields().path, "/general");
    Accept(NavigateTo{"/language"});
    EXPECT_EQ(host.fields().path, "/language");
}

TEST_F(SettingsHostTest, FocusUpdateScrollsTheGeneralPageToItsEnd) {
    Accept(NavigateTo{"/general", true});
    recorder.RunRenderTasks();
    // No view is attached: the offset waits and is clamped to the end after the next layout.
    EXPECT_EQ(draft().scrollControllers.count("/general"), 1u);
}

TEST_F(SettingsHostTest, SaveNativeRefusesDuplicateNamesAndWritesNothing) {
    draft().config["actions"] =
        json::array({{{"name", "copy"}, {"script", "a()"}}, {{"name", "copy"}, {"script", "b()"}}});
    Accept(SaveNow{});
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(host.fields().pendingError, "<native.invalid_value>");

    draft().config["actions"] = json::array({{{"script", "a()"}}});
    host.fields().pendingError.clear();
    Accept(SaveNow{});
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(host.fields().pendingError, "<native.invalid_value>");
}

TEST_F(SettingsHostTest, SaveNativeReportsTheFirstScriptThatDoesNotCompile) {
    recorder.stored["actions"] = json::array({{{"name", "old"}, {"script", "broken("}}});
    host.fields().savedConfig = recorder.stored;
    recorder.compileErrors["broken("] = "[string \"action\"]:1: unexpected symbol";
    recorder.compileErrors["x ="] = "[string \"action\"]:1: unexpected symbol near <eof>";
    // The stored action is not compiled again; the new one is.
    draft().config["actions"] =
        json::array({{{"name", "old"}, {"script", "broken("}}, {{"name", "fresh"}, {"script", "x ="}}});
    Accept(SaveNow{});
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(host.fields().pendingError, "fresh: [string \"action\"]:1: unexpected symbol near <eof>");
}

TEST_F(SettingsHostTest, SaveNativeWithoutChangeStillSaysSaved) {
    Accept(SaveNow{});
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(recorder.TakeCalls(), (std::vector<std::string>{"apply", "build"}));
    ListenNotices();
    // The notice was posted to the running render thread before the listener existed; register first.
    recorder.renderTasks.clear();
    Accept(SaveNow{});
    ListenNotices();
    recorder.RunRenderTasks();
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].text, "<settings.common.applied>");
}

TEST_F(SettingsHostTest, SaveNativeFailureBecomesThePendingError) {
    draft().config["gesture"]["size"] = 1;
    recorder.updateSucceeds = false;
    Accept(SaveNow{});
    EXPECT_EQ(host.fields().pendingError, "Cannot save settings");
    EXPECT_EQ(recorder.builds, 1);
}

TEST_F(SettingsHostTest, ReloadDropsEditsAndTheDraft) {
    const auto old = host.fields().draft;
    draft().config["gesture"]["size"] = 99;
    Accept(ChangedAt(draft(), {"/gesture/size"}));
    Accept(ReloadStored{});
    EXPECT_NE(host.fields().draft, old);
    EXPECT_EQ(draft().config, recorder.stored);
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_FALSE(recorder.timerRunning[HostTimer::Autosave]);
}

TEST_F(SettingsHostTest, CommandPathTakesTheDraftAndHandlesConfigReplaced) {
    recorder.onCommand = [this](const ProgramRequest& request) {
        if (std::holds_alternative<ResetSection>(request)) {
            recorder.stored["gesture"]["size"] = 4;
            host.fields().configReplaced = true;
        }
    };
    host.fields().pendingLanguages = json::array({1});
    draft().config["gesture"]["size"] = 5;
    Accept(NativeCommand{RefreshPages{}});
    EXPECT_EQ(host.fields().draftConfig["gesture"]["size"], 5);
    EXPECT_EQ(recorder.builds, 1);

    const auto old = host.fields().draft;
    Accept(NativeCommand{ResetSection{"language"}});
    EXPECT_NE(host.fields().draft, old);
    EXPECT_EQ(draft().config, recorder.stored);
    EXPECT_TRUE(host.fields().pendingLanguages.is_null());
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_EQ(recorder.builds, 2);
}

class ActionEditTest : public SettingsHostTest {
protected:
    ActionEditTest() {
        recorder.stored["actions"] = json::array({{{"name", "copy"}, {"group", "g"}, {"script", "c()"}},
                                                  {{"name", "paste"}, {"group", "g"}, {"script", "p()"}}});
        recorder.stored["hotkey_list"] = json::array({{{"keys", "Ctrl+1"}, {"action", "copy"}}});
        recorder.stored["screen_edge"] = {{"left", {{"scroll_up", "copy"}, {"click", "paste"}}}};
        draft().config = recorder.stored;
        host.fields().draftConfig = recorder.stored;
        host.fields().savedConfig = recorder.stored;
        draft().editIndex = 0;
        draft().editAction = draft().config["actions"][0];
    }
    SettingsCommand Edit(json value, int index) { return SaveAction{index, std::move(value)}; }
};

TEST_F(ActionEditTest, RenameKeepsReferencesClosesTheEditorAndSaves) {
    const auto serial = draft().editorSerial;
    Accept(Edit({{"name", "duplicate"}, {"group", "g"}, {"script", "d()"}}, 0));
    EXPECT_EQ(recorder.stored["actions"][0]["name"], "duplicate");
    EXPECT_EQ(recorder.stored["hotkey_list"][0]["action"], "duplicate");
    EXPECT_EQ(recorder.stored["screen_edge"]["left"]["scroll_up"], "duplicate");
    EXPECT_EQ(draft().config, recorder.stored);
    EXPECT_EQ(draft().editIndex, kEditorClosed);
    EXPECT_EQ(draft().editorSerial, serial + 1);
    EXPECT_EQ(host.fields().path, "/actions");
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_EQ(recorder.builds, 1);
}

TEST_F(ActionEditTest, NewActionIsAppended) {
    Accept(Edit({{"name", "cut"}, {"script", "x()"}}, -1));
    ASSERT_EQ(recorder.stored["actions"].size(), 3u);
    EXPECT_EQ(recorder.stored["actions"][2]["name"], "cut");
}

TEST_F(ActionEditTest, RefusedSaveKeepsTheEditorOpen) {
    recorder.compileErrors["bad("] = "syntax error";
    struct Case {
        json value;
        int index;
        const char* error;
    };
    const Case cases[] = {
        {{{"name", "paste"}, {"script", "x()"}}, 0, "<native.invalid_value>"},  // another action's name
        {{{"name", ""}, {"script", "x()"}}, 0, "<native.invalid_value>"},
        {{{"script", "x()"}}, -1, "<native.invalid_value>"},
        {{{"name", "fresh"}, {"script", "bad("}}, -1, "syntax error"},
    };
    for (const auto& c : cases) {
        draft().saveError.clear();
        Accept(Edit(c.value, c.index));
        EXPECT_EQ(draft().saveError, c.error) << c.value;
        EXPECT_EQ(draft().editIndex, 0) << c.value;
    }
    EXPECT_TRUE(recorder.updates.empty());
    // Its own name is not a duplicate.
    Accept(Edit({{"name", "copy"}, {"script", "c2()"}}, 0));
    EXPECT_EQ(recorder.stored["actions"][0]["script"], "c2()");
}

TEST_F(ActionEditTest, StaleIndexChangesNothing) {
    Accept(Edit({{"name", "late"}, {"script", "x()"}}, 5));
    Accept(DeleteAction{2});
    Accept(DeleteAction{-1});
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(draft().config["actions"].size(), 2u);
    EXPECT_EQ(recorder.builds, 3);
}

TEST_F(ActionEditTest, DeleteSetsReferencesToNone) {
    Accept(DeleteAction{0});
    ASSERT_EQ(recorder.stored["actions"].size(), 1u);
    EXPECT_EQ(recorder.stored["actions"][0]["name"], "paste");
    EXPECT_EQ(recorder.stored["hotkey_list"][0]["action"], "none");
    EXPECT_EQ(recorder.stored["screen_edge"]["left"], (json{{"scroll_up", "none"}, {"click", "paste"}}));
    EXPECT_EQ(draft().editIndex, kEditorClosed);
}

TEST_F(SettingsHostTest, CancelAndInvalidNative) {
    Accept(CancelRuns{});
    Accept(RefuseInvalidInput{});
    EXPECT_EQ(recorder.TakeCalls(), (std::vector<std::string>{"cancel_all", "build", "build"}));
    EXPECT_EQ(host.fields().pendingError, "<native.invalid_value>");
}

TEST_F(SettingsHostTest, WindowActions) {
    Accept(WindowMinimize{});
    Accept(WindowMaximize{});
    EXPECT_EQ(recorder.TakeCalls(), (std::vector<std::string>{"minimize", "maximize"}));
    Accept(WindowClose{});
    EXPECT_EQ(recorder.TakeCalls(), std::vector<std::string>{"destroy"});  // nothing to save
}

TEST_F(SettingsHostTest, CloseTakesAnUnpostedEditAndSavesIt) {
    draft().config["gesture"]["enabled"] = false;
    host.RequestClose();
    ASSERT_EQ(recorder.updates.size(), 1u);
    EXPECT_EQ(recorder.stored["gesture"]["enabled"], false);
    EXPECT_EQ(recorder.TakeCalls(), (std::vector<std::string>{"apply", "destroy"}));
}

TEST_F(SettingsHostTest, CloseWithInvalidValueStaysOpen) {
    draft().config["gesture"]["enabled"] = false;
    draft().invalidPaths.insert("/gesture/size");
    host.RequestClose();
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(recorder.TakeCalls(), std::vector<std::string>{"activate"});
}

TEST_F(SettingsHostTest, ShutdownFlushesAnEditOfTheLastMoments) {
    draft().config["gesture"]["size"] = 6;  // within the 300 ms before the autosave
    host.fields().pendingLanguages = json::array({{{"metadata", {{"key", "x"}}}}});
    host.FlushForShutdown();
    EXPECT_EQ(recorder.stored["gesture"]["size"], 6);
    EXPECT_EQ(recorder.savedLanguageLists.size(), 1u);
    EXPECT_FALSE(host.fields().dirty);
}

TEST_F(SettingsHostTest, ShutdownDropsAnInvalidDraftButKeepsTheLanguageList) {
    draft().config["gesture"]["size"] = 6;
    draft().invalidPaths.insert("/gesture/size");
    host.fields().pendingLanguages = json::array({1});
    host.FlushForShutdown();
    EXPECT_TRUE(recorder.updates.empty());
    EXPECT_EQ(recorder.savedLanguageLists.size(), 1u);
}

TEST_F(SettingsHostTest, HotkeyEditingFlag) {
    Accept(HotkeyEditing{true});
    EXPECT_TRUE(host.fields().hotkeyEditing);
    recorder.BuildContent();
    EXPECT_FALSE(host.fields().hotkeyEditing);
}

TEST_F(SettingsHostTest, LanguageChangedAndPatch) {
    Accept(LanguageChanged{json::parse(R"([{"metadata":{"key":"x"}}])")});
    EXPECT_EQ(host.fields().pendingLanguages, json::parse(R"([{"metadata":{"key":"x"}}])"));
    EXPECT_EQ(recorder.timerStarts[HostTimer::LanguageSave], 1);

    host.fields().pendingLanguages = nullptr;
    Accept(LanguagePatch{0, "/menu/about", "About"});
    EXPECT_EQ(host.fields().pendingLanguages[0]["menu"], (json{{"settings", "Settings"}, {"about", "About"}}));
    EXPECT_EQ(recorder.timerStarts[HostTimer::LanguageSave], 2);

    host.OnTimer(HostTimer::LanguageSave);
    ASSERT_EQ(recorder.savedLanguageLists.size(), 1u);
    EXPECT_TRUE(host.fields().pendingLanguages.is_null());
}

TEST_F(SettingsHostTest, LanguagePatchOutsideTheListBecomesThePendingError) {
    const json before = recorder.languages;
    struct Case {
        std::optional<std::size_t> index;
        const char* error;
    };
    const Case cases[] = {
        {1, "language_patch: no language at index 1"},
        {std::nullopt, "language_patch: no position in the language list"},
    };
    int builds = 0;
    for (const Case& c : cases) {
        host.fields().pendingError.clear();
        Accept(LanguagePatch{c.index, "/menu/x", "y"});
        EXPECT_EQ(host.fields().pendingLanguages, before) << c.error;
        EXPECT_EQ(host.fields().pendingError, c.error);
        EXPECT_EQ(recorder.builds, ++builds) << "the window shows it: " << c.error;
    }
    EXPECT_EQ(recorder.timerStarts[HostTimer::LanguageSave], 0);
}

TEST_F(SettingsHostTest, FailedLanguageSaveKeepsTheList) {
    host.fields().pendingLanguages = json::array({1});
    recorder.languageSaveSucceeds = false;
    EXPECT_FALSE(host.SaveLanguage());
    EXPECT_EQ(host.fields().pendingLanguages, json::array({1}));
    // A settings save starts with the language save and stops with it.
    draft().config["gesture"]["size"] = 2;
    Accept(ChangedAt(draft(), {"/gesture/size"}));
    EXPECT_FALSE(host.SaveSettings());
    EXPECT_TRUE(recorder.updates.empty());
}

TEST_F(SettingsHostTest, RunNativeOnceAtATime) {
    std::vector<ActionRunState> replies;
    draft().listeners["action_run"] = ListenFor<ActionRunState>([&](const ActionRunState& r) { replies.push_back(r); });
    Accept(RunScript{"one()", 4});
    Accept(RunScript{"two()", 5});
    ASSERT_EQ(recorder.runs.size(), 1u);
    EXPECT_EQ(recorder.scripts[0], "one()");
    EXPECT_TRUE(host.fields().actionRunning);

    recorder.runs[0](false, "boom");
    EXPECT_FALSE(host.fields().actionRunning);
    draft().actionRunning = true;
    recorder.RunRenderTasks();
    EXPECT_FALSE(draft().actionRunning);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], (ActionRunState{false, false, "boom", 4}));
}

TEST_F(SettingsHostTest, LateRunCompletionIsDropped) {
    int replies = 0;
    draft().listeners["action_run"] = [&](const SettingsUpdate&) { ++replies; };
    Accept(RunScript{"one()", 1});
    auto completion = recorder.runs[0];
    host.Destroyed();
    completion(true, "");
    EXPECT_FALSE(host.fields().actionRunning);
    EXPECT_TRUE(recorder.renderTasks.empty());
    EXPECT_EQ(replies, 0);
}

TEST(SettingsHostLifetime, CompletionAfterTheHostIsGoneDoesNothing) {
    HostRecorder recorder;
    SettingsHostServices::RunCompletion completion;
    {
        SettingsHost host(recorder);
        recorder.host = &host;
        host.Open();
        recorder.BuildContent();
        host.AcceptEdit(host.fields().buildGeneration, RunScript{"x()", 1});
        completion = recorder.runs.at(0);
        recorder.host = nullptr;
    }
    completion(true, "");
    EXPECT_TRUE(recorder.renderTasks.empty());
}

TEST_F(SettingsHostTest, RunThatCannotStartAnswersAtOnce) {
    std::vector<ActionRunState> replies;
    draft().listeners["action_run"] = ListenFor<ActionRunState>([&](const ActionRunState& r) { replies.push_back(r); });
    recorder.runThrows = true;
    Accept(RunScript{"x()", 2});
    EXPECT_FALSE(host.fields().actionRunning);
    recorder.RunRenderTasks();
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0].error, "Cannot start Lua actor");
    EXPECT_FALSE(replies[0].ok);
}

TEST_F(SettingsHostTest, AppliedSettingsMergeOutsideChangesAndKeepEdits) {
    draft().config["gesture"]["size"] = 10;  // edited here
    draft().texts["/gesture/enabled"] = "typed";
    draft().texts["/gesture/size"] = "10";
    draft().texts["visible_page"] = "/general";
    recorder.stored["gesture"]["enabled"] = false;  // changed elsewhere
    host.SettingsApplied({});
    EXPECT_EQ(draft().config["gesture"], (json{{"enabled", false}, {"size", 10}}));
    EXPECT_EQ(host.fields().savedConfig, recorder.stored);
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_TRUE(recorder.timerRunning[HostTimer::Autosave]);
    EXPECT_EQ(draft().texts.count("/gesture/enabled"), 0u);
    EXPECT_EQ(draft().texts.count("/gesture/size"), 1u);
    EXPECT_EQ(draft().texts.count("visible_page"), 1u);
    EXPECT_EQ(recorder.builds, 1);
    EXPECT_EQ(recorder.title, "Quorv \xE2\x80\x94 <menu.settings>");
}

TEST_F(SettingsHostTest, AppliedSettingsWithoutChangeDoNotRebuild) {
    host.SettingsApplied({});
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_TRUE(recorder.renderRunning);
    // A save of this window coming back: the draft already holds it.
    draft().config["gesture"]["size"] = 3;
    recorder.stored["gesture"]["size"] = 3;
    host.SettingsApplied({});
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_FALSE(host.fields().dirty);
    EXPECT_TRUE(recorder.renderRunning);
    // The theme changed: rebuild.
    recorder.dark = true;
    host.SettingsApplied({});
    EXPECT_EQ(recorder.builds, 1);
}

TEST_F(SettingsHostTest, AppliedSettingsSetHotkeyStatusLabels) {
    auto failed = lumo::Text::create("", 14.0f, lumo::ColorSpec{});
    auto fine = lumo::Text::create("", 14.0f, lumo::ColorSpec{});
    draft().hotkeyLabels["hotkey/2"] = failed;
    draft().hotkeyLabels["hotkey/0"] = fine;
    const json registration =
        json::array({{{"state", "ok"}}, {{"state", "parse_failed"}}, {{"state", "register_failed"}}});
    host.SettingsApplied({"ok", "parse_failed", "register_failed"});
    recorder.RunRenderTasks();
    EXPECT_EQ(failed->text(), "<settings.hotkey.status_failed>");
    EXPECT_TRUE(failed->isVisible());
    EXPECT_FALSE(fine->isVisible());
    EXPECT_EQ(host.fields().state["hotkey_registration"], registration);
}

TEST_F(SettingsHostTest, NavigateMessageAddsARecordedGesture) {
    recorder.stored["gesture_list"] = json::array({{{"path", "L"}, {"shape", "Left"}}});
    host.fields().savedConfig = recorder.stored;
    draft().config = recorder.stored;
    host.PostSettingsMessage({{"type", "navigate"}, {"page", "gesture_list"}, {"path", "RDL"}});
    EXPECT_EQ(host.fields().path, "/gesture_list");
    EXPECT_EQ(draft().config["gesture_list"][1], (json{{"path", "RDL"}, {"shape", "<settings.gesture.new_gesture>"}}));
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_TRUE(recorder.timerRunning[HostTimer::Autosave]);
    EXPECT_EQ(recorder.builds, 1);
    recorder.RunRenderTasks();
    EXPECT_EQ(draft().scrollControllers.count("/gesture_list"), 1u);
}

TEST_F(SettingsHostTest, NavigateMessageWithAnEmptyStrokeOnlyShowsTheShapes) {
    recorder.stored["gesture_list"] = json::array({{{"path", "0,0 100,0"}, {"shape", "RIGHT"}}});
    host.fields().savedConfig = recorder.stored;
    draft().config = recorder.stored;
    host.PostSettingsMessage({{"type", "navigate"}, {"page", "gesture_list"}, {"path", ""}});
    EXPECT_EQ(host.fields().path, "/gesture_list");
    EXPECT_EQ(draft().config["gesture_list"].size(), 1u) << "no shape without a stroke";
    EXPECT_TRUE(host.fields().dirty);
    EXPECT_TRUE(recorder.timerRunning[HostTimer::Autosave]);
}

TEST_F(SettingsHostTest, NavigateMessageToUnknownPageDoesNothing) {
    host.PostSettingsMessage({{"type", "navigate"}, {"page", "nowhere"}});
    host.PostSettingsMessage({{"type", "navigate"}});
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_EQ(host.fields().path, "/general");
}

TEST_F(SettingsHostTest, NavigateMessageRequestsDeviceSnapshot) {
    recorder.stored["rerevire_dozez"] = json::object();
    draft().config = recorder.stored;
    host.fields().savedConfig = recorder.stored;
    host.PostSettingsMessage({{"type", "navigate"}, {"page", "rerevire_dozez"}});
    EXPECT_EQ(host.fields().path, "/rerevire_dozez");
    ASSERT_EQ(recorder.commands.size(), 1u);
    EXPECT_EQ(recorder.commands[0], ProgramRequest(RequestDeviceSnapshot{}));
}

TEST_F(SettingsHostTest, OtherTypesAreStoredAndPassedOn) {
    std::vector<json> seen;
    draft().listeners["custom_type"] = ListenFor<PassedOn>([&](const PassedOn& u) { seen.push_back(u.message); });
    const json message = {{"type", "custom_type"}, {"n", 1}};
    host.PostSettingsMessage(message);
    host.PostSettingsMessage({{"type", "unheard"}});
    recorder.RunRenderTasks();
    EXPECT_EQ(seen, std::vector<json>{message});
    EXPECT_EQ(host.fields().state["custom_type"], message);
    EXPECT_TRUE(host.fields().state.contains("unheard"));
    EXPECT_EQ(recorder.builds, 0);

    host.PostSettingsMessage({{"type", "remote_version_info"}, {"version", "2.0"}});
    EXPECT_EQ(recorder.builds, 1);  // the General page is shown

    recorder.hostExists = false;
    host.PostSettingsMessage({{"type", "late"}});
    EXPECT_FALSE(host.fields().state.contains("late"));
}

TEST(SettingsHostOpening, AVersionReplyBeforeTheFirstBuildIsKeptForItWithoutABuildOfItsOwn) {
    HostRecorder recorder;
    SettingsHost host(recorder);
    recorder.host = &host;
    host.Open();
    const json reply = {{"type", "remote_version_info"}, {"error", "failed"}};
    host.PostSettingsMessage(reply);
    EXPECT_EQ(recorder.builds, 0);
    EXPECT_EQ(host.fields().state["remote_version_info"], reply);
    recorder.BuildContent();
    EXPECT_EQ(recorder.builds, 1);
    EXPECT_EQ(host.MakePage({}, {}, {}, {}).state["remote_version_info"], reply) << "the first build shows it";
}

TEST_F(SettingsHostTest, NoticeWaitsWhileRenderingIsStopped) {
    recorder.renderRunning = false;
    host.Notify("hello", false);
    EXPECT_EQ(host.fields().pendingNotice, (NoticeShown{"hello", false, std::nullopt}));
    // The next build shows it once the new tree registered its listener.
    recorder.onCommand = nullptr;
    recorder.BuildContent();
    const auto& seen = ListenNotices();
    recorder.RunRenderTasks();
    EXPECT_EQ(seen, std::vector<NoticeShown>{(NoticeShown{"hello", false, std::nullopt})});
    EXPECT_EQ(host.fields().pendingNotice, std::nullopt);
}

TEST_F(SettingsHostTest, DestroyedResetsEverything) {
    host.fields().pendingLanguages = json::array({1});
    const auto generation = host.fields().buildGeneration;
    host.Destroyed();
    EXPECT_EQ(host.fields().buildGeneration, generation + 1);
    EXPECT_EQ(host.fields().draft, nullptr);
    EXPECT_TRUE(host.fields().pendingLanguages.is_null());
    EXPECT_TRUE(host.fields().savedConfig.is_null());
    EXPECT_EQ(host.fields().path, "/general");
    EXPECT_FALSE(recorder.timerRunning[HostTimer::Tick]);
}

TEST_F(SettingsHostTest, TheTickRunsOnlyOnLivePagesAndTicksTheScheduleClock) {
    recorder.stored["input_stats"] = json::object();
    recorder.stored["schedule"] = json::object();
    draft().config = recorder.stored;
    host.fields().savedConfig = recorder.stored;
    const struct {
        const char* path;
        bool ticking;
    } pages[] = {{"/input_stats", true}, {"/gesture", false}, {"/schedule", true}, {"/general", false}};
    for (const auto& page : pages) {
        Accept(NavigateTo{page.path});
        ASSERT_EQ(host.fields().path, page.path);
        EXPECT_EQ(recorder.timerRunning[HostTimer::Tick], page.ticking) << page.path;
    }

    int ticks = 0;
    Accept(NavigateTo{"/schedule"});
    draft().listeners["clock"] = [&](const SettingsUpdate& update) {
        ++ticks;
        EXPECT_EQ(update, SettingsUpdate(ClockTick{}));
    };
    recorder.renderTasks.clear();
    recorder.builds = 0;
    host.OnTimer(HostTimer::Tick);
    recorder.RunRenderTasks();
    EXPECT_EQ(ticks, 1);
    // A theme change arrives as a system setting change, which rebuilds; the tick never reads it.
    recorder.dark = true;
    host.OnTimer(HostTimer::Tick);
    EXPECT_EQ(recorder.builds, 0);
}

}  // namespace
}  // namespace quorv::settings

namespace quorv::settings {
namespace {

// The host's services over a real configuration store in a folder of its own.
class StoreServices : public testing::HostRecorder {
public:
    StoreServices()
        : folder_(std::filesystem::temp_directory_path() /
                  ("quorv-flip-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        std::filesystem::create_directories(folder_);
        config.LoadWithDefaults(folder_, json{{"key_echo", {{"show_mouse_move", false}}},
                                              {"gesture", {{"enabled", true}}},
                                              {"hotkey_list", json::array()}});
    }
    ~StoreServices() override {
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    json GetConfig() override { return config.GetConfig(); }
    bool UpdateConfig(const json& patch) override { return quorv::UpdateConfig(config, patch); }

    ConfigManager config;

private:
    std::filesystem::path folder_;
};

// A switch flip on a page, through the post function, the host's autosave and the store, reaches the service
// that follows the flipped section once and no other service.
TEST(SettingsFlipToService, AFlipReachesTheServiceOfItsSectionOnce) {
    StoreServices services;
    SettingsHost host(services);
    services.host = &host;
    host.Open();
    services.BuildContent();
    std::vector<std::string> heard;
    const ConfigSubscription echo = services.config.ListenToSections(
        {"key_echo"}, [&heard](const ConfigSections&) { heard.push_back("key echo"); });
    const ConfigSubscription gestures = services.config.ListenToSections(
        {"gesture", "hotkey_list"}, [&heard](const ConfigSections&) { heard.push_back("gestures or hotkeys"); });

    Page page = host.MakePage(
        json::object(), json::array(), json::object(),
        [&host](std::uint64_t generation, SettingsCommand command) { host.AcceptEdit(generation, command); });
    WriteAt(page.draft->config, "/key_echo/show_mouse_move", true);
    page.post(ChangedAt(*page.draft, {"/key_echo/show_mouse_move"}));
    EXPECT_TRUE(heard.empty()) << "the autosave comes later";
    host.OnTimer(HostTimer::Autosave);
    EXPECT_EQ(heard, std::vector<std::string>{"key echo"});
    EXPECT_EQ(services.config.GetBool("key_echo", "show_mouse_move", false), true);

    host.OnTimer(HostTimer::Autosave);
    EXPECT_EQ(heard, std::vector<std::string>{"key echo"}) << "nothing changed since: told nothing";
}

}  // namespace
}  // namespace quorv::settings
