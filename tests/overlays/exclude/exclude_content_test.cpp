#include "overlays/exclude/exclude_content.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/text_widget.h"
#include "overlays/posted_messages.h"

namespace quorv {
namespace {

void* const kFrame = reinterpret_cast<void*>(0x1234);
void* const kPopup = reinterpret_cast<void*>(0x5678);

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
    PostRecorder recorder;
    lumo::HeadlessWindow window;
    ExcludeContent content;

    void SetUp() override {
        content = BuildExcludeContent(Notepad(), ThemePalette::Of(false), KeepExcludeDialog(668, 492), nullptr,
                                      recorder.To(kFrame), kPopup);
        window.onSizeChanged(668, 492);
        window.setRootWidget(content.root);
        window.renderFrame(nullptr);
    }
    lumo::Point Global(const std::shared_ptr<lumo::Widget>& widget, float x, float y) {
        return widget->localToGlobal({x, y});
    }
    std::vector<Post> PressAt(lumo::Point point) {
        recorder.posts.clear();
        window.dispatchMouseDown(point.x, point.y, lumo::kButtonPrimary, 0);
        window.dispatchMouseUp(point.x, point.y, lumo::kButtonPrimary, 0);
        std::vector<Post> drags;
        for (const Post& post : recorder.posts) {
            if (post.message == kExcludeMsgDrag) {
                drags.push_back(post);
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
    EXPECT_FLOAT_EQ(content.options[0]->height, 70);
    EXPECT_FLOAT_EQ(content.close->width, 32);
    EXPECT_TRUE(content.options[0]->focusable);
    EXPECT_TRUE(content.options[0]->enabled);
    // The class choice has no value: disabled, not focusable, and a tap posts nothing.
    EXPECT_FALSE(content.options[2]->focusable);
    EXPECT_FALSE(content.options[2]->enabled);
    EXPECT_EQ(content.options[2]->semanticsRecord.label, "By window class ");
}

TEST_F(ContentFixture, ChoicesPostTheirIndexAndTheWindowTheyBelongTo) {
    content.options[1]->onTap();
    ASSERT_EQ(recorder.posts.size(), 1u);
    EXPECT_EQ(recorder.posts[0], (Post{kFrame, kExcludeMsgChoice, 1, reinterpret_cast<std::intptr_t>(kPopup)}));
    recorder.posts.clear();
    for (int key : {lumo::kKeyEnter, lumo::kKeySpace, lumo::kKeyEscape}) {
        lumo::KeyEvent down(lumo::kEventKeyDown, key);
        content.close->onKey(down);
    }
    EXPECT_EQ(recorder.posts, std::vector<Post>(3, Post{kFrame, kWindowMsgClose, 0, 0})) << "the close button closes";
}

TEST_F(ContentFixture, TabGoesFromTheCloseButtonToTheFirstChoice) {
    content.close->requestFocus();
    ASSERT_TRUE(content.close->hasFocus());
    window.dispatchKey(lumo::kKeyTab, 0, true);
    window.dispatchKey(lumo::kKeyTab, 0, false);
    EXPECT_TRUE(content.options[0]->hasFocus());
    recorder.posts.clear();
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    EXPECT_EQ(recorder.posts,
              std::vector<Post>{(Post{kFrame, kExcludeMsgChoice, 0, reinterpret_cast<std::intptr_t>(kPopup)})});
}

TEST_F(ContentFixture, OnlyEmptySpaceMovesTheWindow) {
    const auto& view = content.scrollView;
    const lumo::Point onOption = Global(content.options[0], 40, 35);
    const lumo::Point onDisabled = Global(content.options[2], 40, 35);
    const lumo::Point onClose = Global(content.close, 16, 16);
    const lumo::Point onStrip = Global(view, view->width - 5, 20);
    const lumo::Point besideStrip = Global(view, view->width - 20, 20);
    const lumo::Point margin{8, 8};
    EXPECT_TRUE(PressAt(onOption).empty());
    EXPECT_TRUE(PressAt(onDisabled).empty());
    EXPECT_TRUE(PressAt(onClose).empty());
    EXPECT_TRUE(PressAt(onStrip).empty());
    const Post drag{kFrame, kExcludeMsgDrag, 0, reinterpret_cast<std::intptr_t>(kPopup)};
    EXPECT_EQ(PressAt(besideStrip), std::vector<Post>{drag});
    EXPECT_EQ(PressAt(margin), std::vector<Post>{drag});
    // Another button does not move it.
    recorder.posts.clear();
    window.dispatchMouseDown(margin.x, margin.y, lumo::kButtonSecondary, 0);
    EXPECT_TRUE(recorder.posts.empty());
}

TEST(ExcludeContent, SmallSizesStillBuild) {
    lumo::HeadlessWindow window;
    ExcludeContent content =
        BuildExcludeContent(ActionContext{}, ThemePalette::Of(true), FitExcludeDialog(0, 0, 20, 10, 1.0f), nullptr,
                            WindowMessageTarget(), kPopup);
    window.onSizeChanged(20, 10);
    window.setRootWidget(content.root);
    window.renderFrame(nullptr);
    for (const auto& option : content.options) {
        EXPECT_FALSE(option->enabled);
    }
}

}  // namespace
}  // namespace quorv
