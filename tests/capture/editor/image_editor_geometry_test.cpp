#include "capture/editor/image_editor_geometry.h"

#include <gtest/gtest.h>

#include "capture/surface/native_image_surface.h"

namespace quorv {
namespace {

struct EditorSizeCase {
    const char* name;
    int width;
    int height;
    float scale;
    ScreenRect work;
    ScreenRect expected;
};

TEST(ImageEditorGeometry, OpeningSizeCoversTheImageWithinTheWorkAreaAndCentres) {
    const EditorSizeCase cases[] = {
        {"small image: the default size", 200, 100, 1.0f, {0, 0, 1280, 800}, {300, 180, 980, 620}},
        {"large image with its margin", 1600, 900, 1.0f, {0, 0, 1920, 1040}, {136, 0, 1784, 1040}},
        {"medium image with the bars' room", 720, 544, 1.0f, {0, 0, 1920, 1040}, {576, 151, 1344, 889}},
        {"large image on a small work area", 1600, 900, 1.0f, {0, 0, 1280, 800}, {0, 0, 1280, 800}},
        {"only one side too large", 1600, 100, 1.0f, {0, 0, 1280, 800}, {0, 180, 1280, 620}},
        {"150 %: the default size", 200, 100, 1.5f, {0, 0, 2560, 1400}, {770, 370, 1790, 1030}},
        {"150 %: the image margin is 72 x 291", 1000, 560, 1.5f, {0, 0, 2560, 1400}, {744, 274, 1816, 1125}},
        {"125 %: units truncated", 200, 100, 1.25f, {0, 0, 1920, 1040}, {535, 245, 1385, 795}},
        {"work area left of the primary, below a top taskbar",
         200,
         100,
         1.0f,
         {-1280, 40, 0, 840},
         {-980, 220, -300, 660}},
        {"odd leftover rounds down", 200, 100, 1.0f, {0, 0, 1281, 801}, {300, 180, 980, 620}},
    };
    for (const EditorSizeCase& c : cases) {
        const ScreenRect rect = EditorOpeningRect(c.width, c.height, c.scale, c.work);
        EXPECT_EQ(rect.left, c.expected.left) << c.name;
        EXPECT_EQ(rect.top, c.expected.top) << c.name;
        EXPECT_EQ(rect.right, c.expected.right) << c.name;
        EXPECT_EQ(rect.bottom, c.expected.bottom) << c.name;
    }
}

struct EditorHitCase {
    double x;
    double y;
    bool maximized;
    EditorHit expected;
};

TEST(ImageEditorGeometry, HitTestOfTheBorderlessFrame) {
    // Normal: a 680 x 440 window (borders 22, title strip y 16..56 left of x 544). Maximised: 1280 x 770.
    const EditorHitCase cases[] = {
        {5, 5, false, EditorHit::TopLeft},
        {675, 5, false, EditorHit::TopRight},
        {5, 435, false, EditorHit::BottomLeft},
        {675, 435, false, EditorHit::BottomRight},
        {21.9, 21.9, false, EditorHit::TopLeft},
        {5, 200, false, EditorHit::Left},
        {675, 200, false, EditorHit::Right},
        {300, 5, false, EditorHit::Top},
        {300, 435, false, EditorHit::Bottom},
        {22, 200, false, EditorHit::Client},
        {658, 200, false, EditorHit::Client},
        {658.5, 200, false, EditorHit::Right},
        {300, 418, false, EditorHit::Client},
        {300, 418.5, false, EditorHit::Bottom},
        // The title strip: the top border wins over it, the button strip is not part of it.
        {300, 18, false, EditorHit::Top},
        {300, 22, false, EditorHit::Caption},
        {300, 55.9, false, EditorHit::Caption},
        {300, 56, false, EditorHit::Client},
        {543.9, 30, false, EditorHit::Caption},
        {544, 30, false, EditorHit::Client},
        {640, 30, false, EditorHit::Client},
        {30, 30, false, EditorHit::Caption},
        {300, 200, false, EditorHit::Client},
        // Maximised: no borders, the strip starts at the top edge.
        {0, 0, true, EditorHit::Caption},
        {5, 400, true, EditorHit::Client},
        {1275, 765, true, EditorHit::Client},
        {300, 39.9, true, EditorHit::Caption},
        {300, 40, true, EditorHit::Client},
        {1159.9, 10, true, EditorHit::Caption},
        {1160, 10, true, EditorHit::Client},
    };
    for (const EditorHitCase& c : cases) {
        const double width = c.maximized ? 1280 : 680;
        const double height = c.maximized ? 770 : 440;
        EXPECT_EQ(EditorHitTest(c.x, c.y, width, height, c.maximized), c.expected)
            << c.x << "," << c.y << (c.maximized ? " maximised" : "");
    }
}

TEST(ImageEditorGeometry, MinimumSizeScalesWithTheDpi) {
    EXPECT_EQ(EditorMinimumClientSize(96), (ScreenPoint{640, 400}));
    EXPECT_EQ(EditorMinimumClientSize(120), (ScreenPoint{800, 500}));
    EXPECT_EQ(EditorMinimumClientSize(144), (ScreenPoint{960, 600}));
    EXPECT_EQ(EditorMinimumClientSize(168), (ScreenPoint{1120, 700}));
    // MulDiv rounds: 640 * 97 / 96 = 646.67, 400 * 97 / 96 = 404.17.
    EXPECT_EQ(EditorMinimumClientSize(97), (ScreenPoint{647, 404}));
}

TEST(ImageEditorGeometry, ResultsAndTheOpenSaveDialog) {
    struct {
        ImageResultKind kind;
        EditorResultAction idle;
        EditorResultAction saving;
    } const cases[] = {
        {ImageResultKind::Minimize, EditorResultAction::Minimize, EditorResultAction::Minimize},
        {ImageResultKind::MaximizeRestore, EditorResultAction::ToggleMaximize, EditorResultAction::ToggleMaximize},
        {ImageResultKind::Cancel, EditorResultAction::Close, EditorResultAction::Close},
        {ImageResultKind::Done, EditorResultAction::Copy, EditorResultAction::Ignore},
        {ImageResultKind::File, EditorResultAction::Save, EditorResultAction::Ignore},
        {ImageResultKind::Pin, EditorResultAction::Ignore, EditorResultAction::Ignore},
        {ImageResultKind::SelectionState, EditorResultAction::Ignore, EditorResultAction::Ignore},
        {ImageResultKind::ColorFormat, EditorResultAction::Ignore, EditorResultAction::Ignore},
        {static_cast<ImageResultKind>(42), EditorResultAction::Ignore, EditorResultAction::Ignore},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecideEditorResult(c.kind, false), c.idle) << static_cast<int>(c.kind);
        EXPECT_EQ(DecideEditorResult(c.kind, true), c.saving) << static_cast<int>(c.kind);
    }
}

TEST(ImageEditorGeometry, PrivateCopiesOfLocalResources) {
    EXPECT_EQ(LocalResourceName("https://quorv.localhost/long-12.png"), "long-12.png");
    EXPECT_EQ(LocalResourceName("https://quorv.localhost/long-12.png?v=2"), "long-12.png");
    EXPECT_EQ(LocalResourceName("https://quorv.localhost/shot#top"), "shot");
    EXPECT_EQ(LocalResourceName("https://quorv.localhost/"), "");
    EXPECT_EQ(LocalResourceName("data:image/png;base64,iVBORw0KGgo="), "");
    EXPECT_EQ(LocalResourceName("http://quorv.localhost/a.png"), "");

    EXPECT_EQ(EditorPrivateResourceName("long-12.png", 42), "image-editor-42.png");
    EXPECT_EQ(EditorPrivateResourceName("shot.tar.png", 7), "image-editor-7.tar.png");
    EXPECT_EQ(EditorPrivateResourceName("raw", 9), "image-editor-9");
}

}  // namespace
}  // namespace quorv
