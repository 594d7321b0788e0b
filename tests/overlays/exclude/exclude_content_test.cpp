#include "overlays/exclude/exclude_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {
namespace {

// What the widgets answered, in order: "choose 1", "close", "drag".
struct ReplyRecorder {
    std::vector<std::string> replies;

    ExcludeReplies Replies() {
        ExcludeReplies r;
        r.choose = [this](std::size_t index) { replies.push_back("choose " + std::to_string(index)); };
        r.close = [this] { replies.push_back("close"); };
        r.drag = [this] { replies.push_back("drag"); };
        return r;
    }
};

ActionContext Notepad() {
    ActionContext target;
    target.windowTitle = L"Notes - Editor";
    target.processName = L"notepad.exe";
    target.processPath = L"C:\\Windows\\notepad.exe";
    return target;  // no class name
}

void CollectTexts(const std::shared_ptr<lumo::Widget>& widget, std::vector<std::string>& texts) {
    if (!widget) {
        return;
    }
    if (auto* text = dynamic_cast<lumo::Text*>(widget.get())) {
        texts.push_back(text->text());
    }
    widget->forEachChild([&texts](const std::shared_ptr<lumo::Widget>& child) { CollectTexts(child, texts); });
}

struct ContentFixture : ::testing::Test {
    ReplyRecorder recorder;
    lumo::HeadlessWindow window;
    ExcludeContent content;

    void SetUp() override {
        content = BuildExcludeContent(Notepad(), ThemePalette::Of(false), KeepExcludeDialog(668, 492), nullptr,
                                      recorder.Replies());
        window.onSizeChanged(668, 492);
        window.setRootWidget(content.root);
        window.renderFrame(nullptr);
    }
    lumo::Point Global(const std::shared_ptr<lumo::Widget>& widget, float x, float y) {
        return widget->localToGlobal({x, y});
    }
    // The drags a primary click there asked for.
    std::vector<std::string> PressAt(lumo::Point point) {
        recorder.replies.clear();
        window.dispatchMouseDown(point.x, point.y, lumo::kButtonPrimary, 0);
        window.dispatchMouseUp(point.x, point.y, lumo::kButtonPrimary, 0);
        std::vector<std::string> drags;
        for (const std::string& reply : recorder.replies) {
            if (reply == "drag") {
                drags.push_back(reply);
            }
        }
        return drags;
    }
};

TEST_F(ContentFixture, ShowsTheTargetAndOneChoicePerKind) {
    std::vector<std::string> texts;
    CollectTexts(content.root, texts);
    for (const char* expected : {"Exclude Application", "Target window", "Notes - Editor", "C:\\Windows\\notepad.exe",
                                 "EXE", "WIN", "CLS", "By process", "notepad.exe", "Unavailable"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), expected), texts.end()) << expected;
    }
    EXPECT_FLOAT_EQ(content.options[0]->frame().height, 70);
    EXPECT_FLOAT_EQ(content.close->frame().width, 32);
    EXPECT_TRUE(content.options[0]->interaction().focusable);
    EXPECT_TRUE(content.options[0]->isEnabled());
    // The class choice has no value: disabled, not focusable, and a tap answers nothing.
    EXPECT_FALSE(content.options[2]->interaction().focusable);
    EXPECT_FALSE(content.options[2]->isEnabled());
    if (content.options[2]->interaction().onTap) {
        content.options[2]->interaction().onTap();
    }
    EXPECT_TRUE(recorder.replies.empty());
    EXPECT_EQ(content.options[2]->semanticsRecord().label, "By window class ");
}

TEST_F(ContentFixture, ChoicesAnswerTheirIndexAndEscapeCloses) {
    content.options[1]->interaction().onTap();
    EXPECT_EQ(recorder.replies, std::vector<std::string>{"choose 1"});
    recorder.replies.clear();
    lumo::KeyEvent escape(lumo::kEventKeyDown, lumo::kKeyEscape);
    content.options[0]->interaction().onKey(escape);
    EXPECT_EQ(recorder.replies, std::vector<std::string>{"close"}) << "Escape on a choice closes";
    recorder.replies.clear();
    for (int key : {lumo::kKeyEnter, lumo::kKeySpace, lumo::kKeyEscape}) {
        lumo::KeyEvent down(lumo::kEventKeyDown, key);
        content.close->interaction().onKey(down);
    }
    EXPECT_EQ(recorder.replies, std::vector<std::string>(3, "close")) << "the close button closes";
}

TEST_F(ContentFixture, TabGoesFromTheCloseButtonToTheFirstChoice) {
    content.close->requestFocus();
    ASSERT_TRUE(content.close->hasFocus());
    window.dispatchKey(lumo::kKeyTab, 0, true);
    window.dispatchKey(lumo::kKeyTab, 0, false);
    EXPECT_TRUE(content.options[0]->hasFocus());
    recorder.replies.clear();
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    EXPECT_EQ(recorder.replies, std::vector<std::string>{"choose 0"});
}

TEST_F(ContentFixture, OnlyEmptySpaceMovesTheWindow) {
    const auto& view = content.scrollView;
    const lumo::Point onOption = Global(content.options[0], 40, 35);
    const lumo::Point onDisabled = Global(content.options[2], 40, 35);
    const lumo::Point onClose = Global(content.close, 16, 16);
    const lumo::Point onStrip = Global(view, view->frame().width - 5, 20);
    const lumo::Point besideStrip = Global(view, view->frame().width - 20, 20);
    const lumo::Point margin{8, 8};
    EXPECT_TRUE(PressAt(onOption).empty());
    EXPECT_TRUE(PressAt(onDisabled).empty());
    EXPECT_TRUE(PressAt(onClose).empty());
    EXPECT_TRUE(PressAt(onStrip).empty());
    const std::vector<std::string> drag{"drag"};
    EXPECT_EQ(PressAt(besideStrip), drag);
    EXPECT_EQ(PressAt(margin), drag);
    // Another button does not move it.
    recorder.replies.clear();
    window.dispatchMouseDown(margin.x, margin.y, lumo::kButtonSecondary, 0);
    EXPECT_TRUE(recorder.replies.empty());
}

TEST(ExcludeContent, SmallSizesStillBuild) {
    lumo::HeadlessWindow window;
    ExcludeContent content =
        BuildExcludeContent(ActionContext{}, ThemePalette::Of(true), FitExcludeDialog(0, 0, 20, 10, 1.0f), nullptr,
                            ExcludeReplies{});
    window.onSizeChanged(20, 10);
    window.setRootWidget(content.root);
    window.renderFrame(nullptr);
    for (const auto& option : content.options) {
        EXPECT_FALSE(option->isEnabled());
    }
}

}  // namespace
}  // namespace quorv
