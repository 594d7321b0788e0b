#include "capture/long_screenshot/long_screenshot_panel.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/core/scroll_view.h"
#include "lumo/widgets/text_widget.h"

namespace quorv {
namespace {

// One answer of the panel: a command of a build's generation, or the close request (command empty).
struct Post {
    std::optional<LongScreenshotCommand> command;
    std::uint64_t generation = 0;
    bool operator==(const Post&) const = default;
};
void PrintTo(const Post& post, std::ostream* out) {
    if (post.command)
        *out << "command " << static_cast<int>(*post.command) << " of build " << post.generation;
    else
        *out << "close";
}

Post LongCommandPost(LongScreenshotCommand command, std::uint64_t generation) {
    return {command, generation};
}

// Records the panel's answers.
struct PanelRecorder {
    LongPanelReplies Replies() {
        LongPanelReplies replies;
        replies.command = [this](LongScreenshotCommand command, std::uint64_t generation) {
            posts.push_back({command, generation});
        };
        replies.close = [this] { posts.push_back({}); };
        return replies;
    }
    std::vector<Post> posts;
};

struct LongPanelFixture : ::testing::Test {
    LongPanelContent Build(LongScreenshotState state, std::uint64_t generation, bool active = true) {
        LongPanelModel model;
        model.state = state;
        model.active = active;
        model.imageWidth = 1200;
        model.displayedHeight = 5400;
        const int width = IsLongScreenshotResultLayout(state) ? kLongPanelResultWidth : kLongPanelCaptureWidth;
        LongPanelContent content =
            BuildLongScreenshotPanel(model, ThemePalette::Of(false), nullptr, recorder.Replies(), generation);
        window.onSizeChanged(width + 2 * kLongPanelShadow, kLongPanelHeight + 2 * kLongPanelShadow);
        window.setRootWidget(content.root);
        window.renderFrame(nullptr);
        recorder.posts.clear();
        return content;
    }
    void Press(const std::shared_ptr<lumo::Widget>& widget, float x, float y) {
        const lumo::Point at = widget->localToGlobal({x, y});
        window.dispatchMouseDown(at.x, at.y, 1, 0);
        window.dispatchMouseUp(at.x, at.y, 1, 0);
    }
    PanelRecorder recorder;
    lumo::HeadlessWindow window;
};

TEST_F(LongPanelFixture, CaptureLayoutCommands) {
    const LongPanelContent content = Build(LongScreenshotState::Capturing, 4);
    EXPECT_EQ(content.title, "Capturing long screenshot...");
    EXPECT_EQ(content.caption->text(), "1200 x 5400");
    EXPECT_EQ(content.hint->text(), "Automatically scrolling\nClick here or press space to stop");
    EXPECT_TRUE(content.leftButton->isEnabled());
    EXPECT_TRUE(content.rightButton->isEnabled());
    Press(content.leftButton, 10, 10);
    Press(content.rightButton, 10, 10);
    Press(content.close, 14, 14);
    Press(content.hint, 20, 5);
    window.focusManager.requestFocus(content.root.get());
    window.dispatchKey(lumo::kKeyEscape, 0, true);
    window.dispatchKey(lumo::kKeyEscape, 0, false);
    // Escape on a focused button closes the panel (and reaches the card as a Cancel).
    window.focusManager.requestFocus(content.rightButton.get());
    window.dispatchKey(lumo::kKeyEscape, 0, true);
    window.dispatchKey(lumo::kKeyEscape, 0, false);
    const std::vector<Post> expected = {
        LongCommandPost(LongScreenshotCommand::Cancel, 4), LongCommandPost(LongScreenshotCommand::Complete, 4),
        LongCommandPost(LongScreenshotCommand::Cancel, 4), LongCommandPost(LongScreenshotCommand::Complete, 4),
        LongCommandPost(LongScreenshotCommand::Cancel, 4), Post{},
        LongCommandPost(LongScreenshotCommand::Cancel, 4)};
    EXPECT_EQ(recorder.posts, expected);
    // Before the worker started, Complete waits.
    EXPECT_FALSE(Build(LongScreenshotState::Idle, 5).rightButton->isEnabled());
}

TEST_F(LongPanelFixture, ResultButtonsWaitForAFinishedCaptureThatStarted) {
    struct ResultCase {
        LongScreenshotState state;
        bool active;
        bool enabled;
    };
    const ResultCase cases[] = {{LongScreenshotState::Finished, true, true},
                                {LongScreenshotState::Finished, false, false},
                                {LongScreenshotState::Finishing, true, false},
                                {LongScreenshotState::Saving, true, false},
                                {LongScreenshotState::OpeningEditor, true, false}};
    for (const ResultCase& c : cases) {
        const LongPanelContent content = Build(c.state, 8, c.active);
        EXPECT_EQ(content.leftButton->isEnabled(), c.enabled) << static_cast<int>(c.state);
        EXPECT_EQ(content.rightButton->isEnabled(), c.enabled) << static_cast<int>(c.state);
    }
    const LongPanelContent content = Build(LongScreenshotState::Finished, 9);
    Press(content.leftButton, 10, 10);
    Press(content.rightButton, 10, 10);
    Press(content.hint, 10, 5);  // a result hint only drags
    const std::vector<Post> expected = {LongCommandPost(LongScreenshotCommand::Edit, 9),
                                        LongCommandPost(LongScreenshotCommand::Save, 9),
                                        LongCommandPost(LongScreenshotCommand::Drag, 9)};
    EXPECT_EQ(recorder.posts, expected);
}

TEST_F(LongPanelFixture, OnlyTheHeaderDragsWhileCapturing) {
    const LongPanelContent content = Build(LongScreenshotState::Capturing, 3);
    const Post drag = LongCommandPost(LongScreenshotCommand::Drag, 3);
    Press(content.root, 60, 45);  // the title
    ASSERT_EQ(recorder.posts, std::vector<Post>{drag});
    recorder.posts.clear();
    Press(content.preview, 40, 40);
    Press(content.root, 60, 70);
    EXPECT_TRUE(recorder.posts.empty()) << "below the header";
}

TEST_F(LongPanelFixture, TheWholeResultCardDragsExceptButtonsAndTheScrollBar) {
    const LongPanelContent content = Build(LongScreenshotState::Finished, 6);
    const Post drag = LongCommandPost(LongScreenshotCommand::Drag, 6);
    Press(content.preview, 40, 40);
    ASSERT_EQ(recorder.posts, std::vector<Post>{drag});
    recorder.posts.clear();
    Press(content.scrollArea, content.scrollArea->frame().width - 5, 30);
    EXPECT_TRUE(recorder.posts.empty()) << "the scroll bar strip is the scroll view's";
    Press(content.close, 14, 14);
    EXPECT_EQ(recorder.posts, std::vector<Post>{LongCommandPost(LongScreenshotCommand::Cancel, 6)});
    recorder.posts.clear();
    const lumo::Point at = content.preview->localToGlobal({40, 40});
    window.dispatchMouseDown(at.x, at.y, 2, 0);
    window.dispatchMouseUp(at.x, at.y, 2, 0);
    EXPECT_TRUE(recorder.posts.empty()) << "only the primary button drags";
}

// The card fills the window less its shadow margin, so its buttons sit at its bottom edge (padding 18):
// where a user, who sees the card, expects them.
TEST_F(LongPanelFixture, TheCardFillsThePanelWithTheButtonsAtItsBottom) {
    for (const LongScreenshotState state : {LongScreenshotState::Capturing, LongScreenshotState::Finished}) {
        const LongPanelContent content = Build(state, 2);
        const float width = IsLongScreenshotResultLayout(state) ? kLongPanelResultWidth : kLongPanelCaptureWidth;
        const lumo::Point bottomRight = content.rightButton->localToGlobal(
            {content.rightButton->frame().width, content.rightButton->frame().height});
        EXPECT_FLOAT_EQ(bottomRight.y, kLongPanelShadow + kLongPanelHeight - 18.0f) << static_cast<int>(state);
        EXPECT_FLOAT_EQ(bottomRight.x, kLongPanelShadow + width - 18.0f) << static_cast<int>(state);
        EXPECT_FLOAT_EQ(content.leftButton->localToGlobal({0, 0}).x, kLongPanelShadow + 18.0f);
        EXPECT_GT(content.scrollArea->frame().height, 300.0f) << "the scroll area takes the free height";
    }
}

TEST_F(LongPanelFixture, StatusFollowsTheEnding) {
    LongPanelModel model;
    model.state = LongScreenshotState::Finished;
    model.reachedBottom = true;
    EXPECT_EQ(BuildLongScreenshotPanel(model, ThemePalette::Of(true), nullptr, recorder.Replies(), 1).title,
              "Reached bottom");
    model.reachedBottom = false;
    EXPECT_EQ(BuildLongScreenshotPanel(model, ThemePalette::Of(true), nullptr, recorder.Replies(), 1).title,
              "Screenshot stopped");
    const auto translated = BuildLongScreenshotPanel(
        model, ThemePalette::Of(false), [](const std::string& key, const std::string&) { return "<" + key + ">"; },
        recorder.Replies(), 1);
    EXPECT_EQ(translated.title, "<long_screenshot.status_stopped>");
    EXPECT_EQ(translated.hint->text(), "<long_screenshot.hint_stopped>");
}

TEST_F(LongPanelFixture, AStoppedCaptureSaysWhyInItsLanguage) {
    LongPanelModel model;
    model.state = LongScreenshotState::Finished;
    model.stop = LongScreenshotStop::WindowCovers;
    EXPECT_EQ(BuildLongScreenshotPanel(model, ThemePalette::Of(true), nullptr, recorder.Replies(), 1).hint->text(),
              "Scrolling or stitching stopped\na window covers the region");
    const auto translated = BuildLongScreenshotPanel(
        model, ThemePalette::Of(false), [](const std::string& key, const std::string&) { return "<" + key + ">"; },
        recorder.Replies(), 1);
    EXPECT_EQ(translated.title, "<long_screenshot.status_stopped>");
    EXPECT_EQ(translated.hint->text(), "<long_screenshot.hint_stopped>\n<long_screenshot.stop_window_covers>");
}

}  // namespace
}  // namespace quorv
