#include "settings/pages/action_editor.h"

#include <gtest/gtest.h>

#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/button.h"
#include "lumo/widgets/code_editor.h"
#include "lumo/widgets/text_field.h"
#include "lumo/widgets/text_widget.h"
#include "settings/framework/page_fixture.h"
#include "settings/framework/settings_messages.h"

namespace quorv::settings {
namespace {

using nlohmann::json;
using test::All;
using test::PageFixture;

const json kEditedAction = {{"name", "mine"}, {"group", "custom"}, {"script", "quorv.clipboard.set_text('x')"}};

struct EditorBuild {
    explicit EditorBuild(const std::string& path = "/actions") : f(path) {
        Draft& draft = *f.page.draft;
        draft.editIndex = 4;
        draft.editAction = kEditedAction;
        draft.editorSerial = 7;
        draft.listeners[std::string(kNotice)] =
            ListenFor<NoticeShown>([this](const NoticeShown& n) { notices.push_back(n); });
        Build();
    }
    void Build() {
        notices.clear();
        const auto noticeListener = f.page.draft->listeners[std::string(kNotice)];
        panel = BuildActionEditor(f.page);
        f.page.draft->listeners[std::string(kNotice)] = noticeListener;
    }
    std::shared_ptr<lumo::Button> ButtonNamed(const std::string& accessibility) const {
        for (const auto& b : All<lumo::Button>(panel))
            if (b->semanticsRecord().label == accessibility || b->label == accessibility)
                return b;
        return nullptr;
    }
    std::shared_ptr<lumo::Button> Run() const { return ButtonNamed("Run script"); }
    // The red status line: the size-13 label right after the help text.
    std::shared_ptr<lumo::Text> Status() const {
        const auto texts = All<lumo::Text>(panel);
        for (std::size_t i = 0; i + 1 < texts.size(); ++i)
            if (texts[i]->text().rfind("Actions use Lua.", 0) == 0)
                return texts[i + 1];
        return nullptr;
    }
    void Reply(const json& message) { ApplyUpdate(*f.page.draft, ReadUpdate(std::string(kActionRun), message)); }

    PageFixture f;
    std::shared_ptr<lumo::Widget> panel;
    std::vector<NoticeShown> notices;
};

TEST(ActionEditor, ShowsTheEditAndWritesFieldsOnlyToTheWorkingCopy) {
    EditorBuild e;
    const auto fields = All<lumo::TextField>(e.panel);
    ASSERT_EQ(fields.size(), 3u) << "ID, group and the code editor";
    EXPECT_EQ(fields[0]->text, "mine");
    EXPECT_EQ(fields[1]->text, "custom");
    EXPECT_EQ(All<lumo::CodeEditor>(e.panel).at(0)->text, "quorv.clipboard.set_text('x')");
    const json config = e.f.Config();
    test::TypeInto(*fields[0], "renamed");
    test::TypeInto(*fields[1], "");
    test::TypeInto(*fields[2], "print(1)");
    EXPECT_EQ(e.f.page.draft->editAction, (json{{"name", "renamed"}, {"group", ""}, {"script", "print(1)"}}));
    EXPECT_EQ(e.f.Config(), config);
    EXPECT_TRUE(e.f.posted->empty());
}

TEST(ActionEditor, RunPostsOnceUntilTheReplyAndShowsTheOutcome) {
    EditorBuild e;
    e.Run()->interaction().onTap();
    EXPECT_TRUE(e.f.page.draft->actionRunning);
    EXPECT_FALSE(e.Run()->isEnabled());
    EXPECT_EQ(e.Run()->label, "Running…");
    ASSERT_EQ(e.f.Actions(), std::vector<std::string>{"run_native"});
    EXPECT_EQ(e.f.LastPosted<RunScript>().script, "quorv.clipboard.set_text('x')");
    EXPECT_EQ(e.f.LastPosted<RunScript>().editorSerial, 7u);
    e.Run()->interaction().onTap();
    EXPECT_EQ(e.f.posted->size(), 1u) << "a second Run while running posts nothing";

    e.Build();  // a rebuild during the run keeps the state
    EXPECT_FALSE(e.Run()->isEnabled());
    EXPECT_EQ(e.Run()->label, "Running…");

    e.Reply({{"running", false}, {"ok", false}, {"error", "boom"}, {"editor_serial", 7}});
    EXPECT_FALSE(e.f.page.draft->actionRunning);
    EXPECT_TRUE(e.Run()->isEnabled());
    EXPECT_EQ(e.Run()->label, "Run script");
    EXPECT_EQ(e.Status()->text(), "boom");
    EXPECT_TRUE(e.notices.empty());

    e.Run()->interaction().onTap();
    EXPECT_EQ(e.Status()->text(), "") << "a new run empties the line at once";
    e.Reply({{"running", false}, {"ok", true}, {"error", ""}, {"editor_serial", 7}});
    ASSERT_EQ(e.notices.size(), 1u);
    EXPECT_EQ(e.notices[0], (NoticeShown{"Completed", false, 1200}));
}

TEST(ActionEditor, AStaleOrMissingSerialOnlyClearsTheRunningState) {
    for (const json& reply : {json{{"running", false}, {"ok", false}, {"error", "late"}, {"editor_serial", 6}},
                              json{{"running", false}, {"ok", true}, {"error", ""}},
                              json{{"running", false}, {"ok", false}, {"error", "x"}, {"editor_serial", "7"}}}) {
        EditorBuild e;
        e.f.page.draft->runError = "kept";
        e.Build();
        e.f.page.draft->actionRunning = true;
        e.Reply(reply);
        EXPECT_FALSE(e.f.page.draft->actionRunning) << reply.dump();
        EXPECT_TRUE(e.Run()->isEnabled()) << reply.dump();
        EXPECT_EQ(e.Status()->text(), "kept") << reply.dump();
        EXPECT_EQ(e.f.page.draft->runError, "kept") << reply.dump();
        EXPECT_TRUE(e.notices.empty()) << reply.dump();
    }
    EditorBuild closed;
    closed.f.page.draft->editIndex = kEditorClosed;
    closed.Reply({{"running", false}, {"ok", true}, {"editor_serial", 7}});
    EXPECT_TRUE(closed.notices.empty()) << "no editor open";
}

TEST(ActionEditor, ConfirmPostsTheSaveAndARefusalShowsInTheEditor) {
    EditorBuild e;
    e.ButtonNamed("Confirm")->interaction().onTap();
    ASSERT_EQ(e.f.Actions(), std::vector<std::string>{"save_action_native"});
    EXPECT_EQ(e.f.LastPosted<SaveAction>().index, 4);
    EXPECT_EQ(e.f.LastPosted<SaveAction>().value, kEditedAction);
    EXPECT_EQ(e.f.page.draft->editIndex, 4) << "the host closes the editor on success";

    e.f.page.draft->saveError = "Correct invalid values before saving";
    e.Build();
    bool shown = false;
    for (const auto& text : All<lumo::Text>(e.panel))
        shown = shown || text->text() == "Correct invalid values before saving";
    EXPECT_TRUE(shown);
}

TEST(ActionEditor, CloseAndCancelEndTheEdit) {
    struct {
        const char* path;
        const char* button;
        std::vector<std::string> posted;
    } cases[] = {
        {"/actions", "Cancel", {"refresh_native"}},
        {"/actions", "Close", {"refresh_native"}},
        {"/actions/4", "Cancel", {"navigate_native"}},  // the editor page goes back to the list
    };
    for (const auto& c : cases) {
        EditorBuild e(c.path);
        e.f.page.draft->runError = "x";
        e.f.page.draft->saveError = "y";
        e.ButtonNamed(c.button)->interaction().onTap();
        const Draft& draft = *e.f.page.draft;
        EXPECT_EQ(draft.editIndex, kEditorClosed) << c.path << c.button;
        EXPECT_EQ(draft.editorSerial, 8u);
        EXPECT_TRUE(draft.editAction.is_null());
        EXPECT_TRUE(draft.runError.empty() && draft.saveError.empty());
        EXPECT_EQ(e.f.Actions(), c.posted) << c.path << c.button;
    }
    EditorBuild inlineEditor("/actions/4");
    inlineEditor.ButtonNamed("Cancel")->interaction().onTap();
    EXPECT_EQ(inlineEditor.f.LastPosted<NavigateTo>().path, "/actions");
}

TEST(ActionEditor, TheCodeEditorHasTheFocusOnceShown) {
    lumo::test::FakeFrameClock clock;
    EditorBuild e;
    lumo::HeadlessWindow window;
    window.onSizeChanged(1000, 800);
    window.setWindowActive(true);
    window.setRootWidget(e.panel);
    window.renderFrame(nullptr);
    EXPECT_TRUE(All<lumo::CodeEditor>(e.panel).at(0)->hasFocus());
}

}  // namespace
}  // namespace quorv::settings
