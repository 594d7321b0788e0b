#include "capture/surface/native_image_surface.h"

#include <cmath>
#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "app/resources/local_resource_url.h"
#include "app/resources/resource_manager.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/surface/annotation_test_images.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/animation.h"
#include "lumo/core/event.h"
#include "lumo/core/fake_clock.h"
#include "lumo/core/headless_window.h"
#include "lumo/widgets/text_field.h"

namespace quorv {
namespace {

constexpr int kImageWidth = 200;
constexpr int kImageHeight = 150;

// A surface as the root of a headless window of the image's size (editor: a larger window).
class SurfaceTest : public ::testing::Test {
protected:
    // An editor's window leaves room for the image below its bars (24 + 44 + 12 + 42 + 8 and a margin of 24).
    void Make(bool editor, AnnotationDocument::ExportSurfaceFactory exportSurface = {}, int editorWidth = 400,
              int editorHeight = 400) {
        window.onSizeChanged(editor ? editorWidth : kImageWidth, editor ? editorHeight : kImageHeight);
        surface = std::make_shared<NativeImageSurface>(
            test::PatternImage(kImageWidth, kImageHeight), editor, test::NamedToolbarModel(),
            [this](NativeImageResult r) { results.push_back(std::move(r)); }, std::move(exportSurface));
        window.setRootWidget(surface);
        window.renderFrame(nullptr);
        surface->requestFocus();
    }

    void Drag(lumo::Point from, lumo::Point to, int modifiers = 0) {
        window.dispatchMouseDown(from.x, from.y, lumo::kButtonPrimary, modifiers);
        window.dispatchMouseMove((from.x + to.x) / 2, (from.y + to.y) / 2, modifiers);
        window.dispatchMouseMove(to.x, to.y, modifiers);
        window.dispatchMouseUp(to.x, to.y, lumo::kButtonPrimary, modifiers);
    }

    void Key(int code, int modifiers = 0) {
        window.dispatchKey(code, modifiers, true);
        window.dispatchKey(code, modifiers, false);
    }

    std::vector<NativeImageResult> Finished() const {
        std::vector<NativeImageResult> out;
        for (const NativeImageResult& r : results)
            if (r.kind != ImageResultKind::SelectionState && r.kind != ImageResultKind::ColorFormat)
                out.push_back(r);
        return out;
    }

    lumo::HeadlessWindow window;
    std::shared_ptr<NativeImageSurface> surface;
    std::vector<NativeImageResult> results;
};

TEST_F(SurfaceTest, ARegionDraggedAtADisplayScaleIsTheDraggedPixelsExactly) {
    // The pointer's pixels 30,40 to 130,100 reach the surface divided by the scale.
    for (const float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.5f}) {
        results.clear();
        window.scale = scale;
        Make(false);
        window.onSizeChanged(kImageWidth / scale, kImageHeight / scale);
        window.renderFrame(nullptr);
        Drag({30 / scale, 40 / scale}, {130 / scale, 100 / scale});
        Key(lumo::kKeyEnter);
        ASSERT_EQ(Finished().size(), 1u) << scale;
        const NativeImageResult done = Finished()[0];
        EXPECT_EQ((std::vector<int>{done.left, done.top, done.right, done.bottom}),
                  (std::vector<int>{30, 40, 130, 100}))
            << scale;
        const PixelImage& region = done.image;
        EXPECT_EQ(region.width, 100) << scale;
        EXPECT_EQ(region.height, 60) << scale;
        EXPECT_EQ(region.At(0, 0), test::PatternImage(kImageWidth, kImageHeight).At(30, 40)) << scale;
    }
}

// The size badge names the pixels a capture of the selection takes, at every display scale: a drag's edges reach
// the surface divided by the scale, and a width just under a whole pixel is still that pixel.
TEST_F(SurfaceTest, TheSizeBadgeShowsTheSizeTheCaptureTakes) {
    struct Case {
        int left, top, right, bottom;
    };
    const Case cases[] = {{0, 0, 199, 149},   {30, 40, 130, 100}, {1, 1, 197, 134}, {7, 3, 157, 103},
                          {13, 11, 192, 148}, {2, 5, 149, 147},   {0, 17, 91, 140}, {50, 50, 62, 59}};
    int checked = 0;
    for (const float scale : {1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f, 2.5f}) {
        for (const Case& c : cases) {
            results.clear();
            window.scale = scale;
            Make(false);
            window.onSizeChanged(kImageWidth / scale, kImageHeight / scale);
            window.renderFrame(nullptr);
            Drag({c.left / scale, c.top / scale}, {c.right / scale, c.bottom / scale});
            const std::string expected = std::to_string(c.right - c.left) + " x " + std::to_string(c.bottom - c.top);
            EXPECT_EQ(surface->SizeBadgeText(), expected) << scale << " " << c.left << "," << c.top;
            surface->EncodeResult(ImageResultKind::File);
            const std::vector<NativeImageResult> done = Finished();
            ASSERT_FALSE(done.empty()) << scale << " " << c.left << "," << c.top;
            EXPECT_EQ(std::to_string(done.back().image.width) + " x " + std::to_string(done.back().image.height),
                      expected)
                << scale << " " << c.left << "," << c.top;
            ++checked;
        }
    }
    EXPECT_EQ(checked, 56);
}

TEST_F(SurfaceTest, AClickOnAHoveredWindowSelectsItAndADragDrawsARegionOfItsOwn) {
    Make(false);
    surface->SetHoverCandidates({{20, 20, 120, 100, 0xA}});
    window.dispatchMouseMove(50, 50, 0);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{20, 20, 120, 100})) << "the hovered window";
    EXPECT_FALSE(surface->HasSelection());
    // Movement of up to 2 pixels still picks the hovered window.
    Drag({50, 50}, {51.5f, 51.2f});
    EXPECT_TRUE(surface->HasSelection());
    EXPECT_EQ(surface->Selection(), (lumo::Rect{20, 20, 120, 100}));
    EXPECT_EQ(surface->SelectionWindow(), 0xAu);
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().kind, ImageResultKind::SelectionState);
    EXPECT_TRUE(results.back().flag);
    Key(lumo::kKeyEnter);
    ASSERT_EQ(Finished().size(), 1u);
    const NativeImageResult done = Finished()[0];
    EXPECT_EQ(done.kind, ImageResultKind::Done);
    EXPECT_EQ(done.window, 0xAu);
    EXPECT_EQ((std::vector<int>{done.left, done.top, done.right, done.bottom}), (std::vector<int>{20, 20, 120, 100}));
    const PixelImage& region = done.image;
    EXPECT_EQ(region.width, 100);
    EXPECT_EQ(region.height, 80);
    EXPECT_EQ(region.At(0, 0), test::PatternImage(kImageWidth, kImageHeight).At(20, 20));

    // A fresh surface: a drag of 3 pixels draws the dragged rectangle with no window.
    results.clear();
    Make(false);
    surface->SetHoverCandidates({{20, 20, 120, 100, 0xA}});
    Drag({50, 50}, {53, 53});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{50, 50, 53, 53}));
    EXPECT_EQ(surface->SelectionWindow(), 0u);
    EXPECT_TRUE(surface->HasSelection());
}

TEST_F(SurfaceTest, DraggingTheLeftEdgePastTheRightSwapsThemAndKeepsThePressFlags) {
    Make(false);
    surface->SetSelection({50, 50, 100, 100});
    EXPECT_EQ(surface->HitTestSelection({50, 75}), kHitLeft);
    window.dispatchMouseDown(50, 75, lumo::kButtonPrimary, 0);
    window.dispatchMouseMove(130, 75, 0);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{100, 50, 130, 100}));
    EXPECT_EQ(surface->CursorKind(), lumo::Cursor::resizeWestEast) << "still the west-east drag of the press";
    window.dispatchMouseMove(20, 120, 0);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{20, 50, 100, 100}));
    window.dispatchMouseUp(20, 120, lumo::kButtonPrimary, 0);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{20, 50, 100, 100}));
}

TEST_F(SurfaceTest, HitTestFlagsAndCursorsOfTheSelection) {
    Make(false);
    surface->SetSelection({50, 50, 100, 100});
    struct Case {
        lumo::Point p;
        int flags;
        lumo::Cursor cursor;
    };
    using enum lumo::Cursor;
    const Case cases[] = {
        {{50, 75}, kHitLeft, resizeWestEast},
        {{99, 75}, kHitRight, resizeWestEast},
        {{75, 45}, kHitTop, resizeNorthSouth},
        {{75, 104}, kHitBottom, resizeNorthSouth},
        {{51, 52}, kHitLeft | kHitTop, resizeNorthWestSouthEast},
        {{101, 101}, kHitRight | kHitBottom, resizeNorthWestSouthEast},
        {{100, 50}, kHitRight | kHitTop, resizeNorthEastSouthWest},
        {{75, 75}, kHitInside, move},
        {{30, 30}, 0, cross},
        {{75, 108}, 0, cross},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(surface->HitTestSelection(c.p), c.flags) << c.p.x << "," << c.p.y;
        window.dispatchMouseMove(c.p.x, c.p.y, 0);
        EXPECT_EQ(surface->CursorKind(), c.cursor) << c.p.x << "," << c.p.y;
        EXPECT_EQ(window.cursor, c.cursor);
    }
}

TEST_F(SurfaceTest, MovesByDragOrArrowKeysNeverLeaveTheImage) {
    Make(false);
    surface->SetSelection({180, 10, 197, 30});
    Key(lumo::kKeyRight, lumo::kModShift);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{183, 10, 200, 30})) << "3 pixels were left";
    Key(lumo::kKeyRight, lumo::kModShift);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{183, 10, 200, 30}));
    Key(lumo::kKeyLeft);
    Key(lumo::kKeyDown, lumo::kModShift);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{182, 15, 199, 35}));
    Key(lumo::kKeyUp, lumo::kModShift);
    Key(lumo::kKeyUp, lumo::kModShift);
    Key(lumo::kKeyUp, lumo::kModShift);
    EXPECT_EQ(surface->Selection(), (lumo::Rect{182, 0, 199, 20}));

    Drag({190, 10}, {5, 140});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{0, 130, 17, 150}));
    EXPECT_TRUE(Finished().empty());
}

TEST_F(SurfaceTest, APressWithAToolOutsideTheSelectionNeverDraws) {
    Make(false);
    surface->SetSelection({50, 50, 100, 100});
    Key(18);  // R
    ASSERT_EQ(surface->Tool(), ImageTool::Rectangle);
    window.dispatchMouseDown(150, 120, lumo::kButtonPrimary, 0);
    EXPECT_FALSE(surface->Drawing());
    EXPECT_FALSE(surface->Document().HasActiveShape());
    EXPECT_TRUE(surface->Selecting()) << "it starts a selection drag instead";
    window.dispatchMouseUp(150, 120, lumo::kButtonPrimary, 0);
    EXPECT_FALSE(surface->Document().CanUndo());

    // Inside, the same press draws and the release commits.
    surface->SetSelection({50, 50, 100, 100});
    Drag({60, 60}, {90, 80});
    EXPECT_TRUE(surface->Document().CanUndo());
    EXPECT_TRUE(test::IsRed(surface->Document().Pixels()[70 * kImageWidth + 60]));
    Key(26, lumo::kModCtrl);  // Ctrl+Z
    EXPECT_FALSE(surface->Document().CanUndo());
    Key(25, lumo::kModCtrl);  // Ctrl+Y
    EXPECT_TRUE(surface->Document().CanUndo());
    Key(18);
    EXPECT_EQ(surface->Tool(), ImageTool::None) << "the same letter turns the tool off";
}

TEST_F(SurfaceTest, HeldEnterGivesOneResult) {
    Make(false);
    surface->SetSelection({10, 10, 50, 50});
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    EXPECT_EQ(Finished().size(), 1u);
    window.dispatchKey(lumo::kKeyEnter, 0, false);
    window.dispatchKey(lumo::kKeyEnter, 0, true);
    EXPECT_EQ(Finished().size(), 2u) << "a new press after the release finishes again";
}

TEST_F(SurfaceTest, EscWithAnOpenTextBoxCommitsItAndOnlyThenCancels) {
    Make(false);
    surface->SetSelection({10, 10, 150, 120});
    Key(20);  // T
    window.dispatchMouseDown(40, 30, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(40, 30, lumo::kButtonPrimary, 0);
    ASSERT_NE(surface->TextInput(), nullptr);
    EXPECT_EQ(surface->TextAnchor(), (lumo::Point{40, 30}));
    EXPECT_EQ(surface->TextInput()->fontFamily, kAnnotationTextFont);
    EXPECT_EQ(surface->TextInput()->fontSize, 28.0f);
    EXPECT_TRUE(surface->TextInput()->hasFocus());
    window.renderFrame(nullptr);
    EXPECT_EQ(surface->TextInput()->frame().left, 40.0f) << "the box stands at its anchor";
    EXPECT_EQ(surface->TextInput()->frame().top, 30.0f);
    EXPECT_EQ(surface->TextInput()->frame().width, 160.0f) << "the rest of the surface's width";
    EXPECT_FALSE(surface->Drawing());
    EXPECT_TRUE(surface->Document().HasActiveShape());
    surface->TextInput()->setText("Ab");
    Key(lumo::kKeyEscape);
    EXPECT_EQ(surface->TextInput(), nullptr);
    EXPECT_TRUE(Finished().empty()) << "Esc committed the text instead of cancelling";
    EXPECT_TRUE(surface->Document().CanUndo());
    EXPECT_TRUE(surface->hasFocus());
    Key(lumo::kKeyEscape);
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::Cancel);
}

TEST_F(SurfaceTest, AnEmptyTextBoxIsDroppedByTheNextPress) {
    Make(false);
    surface->SetSelection({10, 10, 150, 120});
    Key(20);
    window.dispatchMouseDown(40, 30, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(40, 30, lumo::kButtonPrimary, 0);
    ASSERT_NE(surface->TextInput(), nullptr);
    surface->DeliverKey(1, 0);  // a letter goes to the box, not to the tool switch
    EXPECT_EQ(surface->Tool(), ImageTool::Text);
    window.dispatchMouseDown(100, 100, lumo::kButtonPrimary, 0);
    window.dispatchMouseUp(100, 100, lumo::kButtonPrimary, 0);
    EXPECT_FALSE(surface->Document().CanUndo());
    ASSERT_NE(surface->TextInput(), nullptr) << "the press opened the next box";
    surface->SelectTool(ImageTool::Rectangle);
    EXPECT_EQ(surface->TextInput(), nullptr);
    EXPECT_FALSE(surface->Document().HasActiveShape());
}

TEST_F(SurfaceTest, DefaultKindsFinishOnReleaseAndOnEnter) {
    Make(false);
    surface->SetDefaultResultKind(ImageResultKind::CropLock);
    Drag({20, 20}, {60, 70});
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::CropLock);
    EXPECT_FALSE(Finished()[0].image.pixels.empty());
    Key(lumo::kKeyEnter);
    ASSERT_EQ(Finished().size(), 2u);
    EXPECT_EQ(Finished()[1].kind, ImageResultKind::CropLock);

    // A drag that leaves no selection finishes nothing.
    results.clear();
    Make(false);
    surface->SetDefaultResultKind(ImageResultKind::CropLock);
    Drag({20, 20}, {21, 60});
    EXPECT_TRUE(Finished().empty());
}

TEST_F(SurfaceTest, SelectionsAreClampedAndThinOnesAreNone) {
    Make(false);
    surface->SetSelection({10, 10, 11, 15});
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().kind, ImageResultKind::SelectionState);
    EXPECT_FALSE(results.back().flag);
    EXPECT_FALSE(surface->HasSelection());
    surface->SetSelection({-20, -5, 500, 100});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{0, 0, 200, 100}));
    EXPECT_TRUE(results.back().flag);
}

TEST_F(SurfaceTest, AFractionalSelectionFinishesWithItsEnclosingPixels) {
    Make(false);
    surface->SetSelection({10.4f, 20.6f, 30.2f, 40.1f});
    surface->EncodeResult(ImageResultKind::File);
    ASSERT_EQ(Finished().size(), 1u);
    const NativeImageResult r = Finished()[0];
    EXPECT_EQ((std::vector<int>{r.left, r.top, r.right, r.bottom}), (std::vector<int>{10, 20, 31, 41}));
    EXPECT_FALSE(r.flag);
    // The result holds the document's own words of the region, none changed on the way.
    const PixelImage& region = r.image;
    ASSERT_TRUE(region.IsValid());
    EXPECT_EQ(region.width, 21);
    EXPECT_EQ(region.height, 21);
    const PixelImage source = test::PatternImage(kImageWidth, kImageHeight);
    int differing = 0;
    for (int y = 0; y < region.height; ++y)
        for (int x = 0; x < region.width; ++x)
            differing += region.At(x, y) != source.At(10 + x, 20 + y);
    EXPECT_EQ(differing, 0);

    // Kinds without an image carry neither region nor bytes; notifications finish nothing.
    surface->EncodeResult(ImageResultKind::Minimize);
    surface->EncodeResult(ImageResultKind::SelectionState);
    ASSERT_EQ(Finished().size(), 2u);
    EXPECT_EQ(Finished()[1].kind, ImageResultKind::Minimize);
    EXPECT_EQ(Finished()[1].right, 0);
    EXPECT_TRUE(Finished()[1].image.pixels.empty());
}

TEST_F(SurfaceTest, AResultThatCannotBeExportedHandsNothingOverAndKeepsTheSurfaceUsable) {
    bool failing = true;
    Make(false, [&](int w, int h) -> std::unique_ptr<lumo::Surface> {
        if (failing)
            return std::make_unique<test::FailingSurface>(lumo::Surface::createOffscreen(w, h));
        return lumo::Surface::createOffscreen(w, h);
    });
    surface->SetSelection({10, 10, 120, 100});
    Key(18);
    window.dispatchMouseDown(20, 20, lumo::kButtonPrimary, 0);
    window.dispatchMouseMove(60, 60, 0);
    ASSERT_TRUE(surface->Document().HasActiveShape());
    Key(lumo::kKeyEnter);  // the export of the shape under way fails
    EXPECT_TRUE(Finished().empty());
    EXPECT_FALSE(surface->Document().HasActiveShape()) << "the guard dropped the half-drawn shape";
    EXPECT_FALSE(surface->Drawing());
    EXPECT_TRUE(surface->HasSelection());
    EXPECT_EQ(surface->Selection(), (lumo::Rect{10, 10, 120, 100}));
    window.dispatchMouseUp(60, 60, lumo::kButtonPrimary, 0);
    EXPECT_FALSE(surface->Document().CanUndo());

    Key(lumo::kKeyEnter);  // nothing under way: the pixels need no export surface
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::Done);

    // A failing commit of a drawn shape is caught the same way and loses nothing committed before.
    failing = false;
    Drag({20, 20}, {40, 40});
    ASSERT_EQ(surface->Document().UndoCount(), 1u);
    const std::vector<std::uint32_t> pixels = surface->Document().Pixels();
    failing = true;
    Drag({50, 50}, {70, 70});
    EXPECT_EQ(surface->Document().UndoCount(), 1u);
    EXPECT_EQ(surface->Document().Pixels(), pixels);
    EXPECT_FALSE(surface->Drawing());
}

// The memory made ready for a copy goes to the next Done result alone, once: a saved or pinned region,
// which may live on, keeps memory of its own size.
TEST_F(SurfaceTest, OnlyTheNextCopyTakesTheMemoryMadeReadyForIt) {
    Make(false);
    surface->SetSelection({10, 10, 120, 100});
    std::vector<std::uint32_t> storage(std::size_t(kImageWidth) * kImageHeight, 7u);
    const std::uint32_t* memory = storage.data();
    surface->SetCopyRegionStorage(std::move(storage));
    results.clear();  // the selection's note
    surface->EncodeResult(ImageResultKind::File);
    surface->EncodeResult(ImageResultKind::Pin);
    surface->EncodeResult(ImageResultKind::Done);
    surface->EncodeResult(ImageResultKind::Done);
    ASSERT_EQ(results.size(), 4u);
    const std::vector<std::uint32_t>& saved = results[0].image.pixels;
    EXPECT_EQ(results[0].image.width, 110);
    EXPECT_EQ(results[0].image.height, 90);
    EXPECT_NE(saved.data(), memory);
    EXPECT_EQ(saved.capacity(), saved.size()) << "a saved region holds no more than its pixels";
    EXPECT_NE(results[1].image.pixels.data(), memory);
    EXPECT_EQ(results[2].kind, ImageResultKind::Done);
    EXPECT_EQ(results[2].image.pixels.data(), memory) << "the copy wrote into the memory made ready";
    EXPECT_NE(results[3].image.pixels.data(), memory) << "that memory serves one copy";
    for (const NativeImageResult& r : results) {
        EXPECT_EQ(r.image.width, 110);
        EXPECT_EQ(r.image.pixels, saved) << "the same pixels on every road";
    }
}

TEST_F(SurfaceTest, TheRightButtonCancelsOnRelease) {
    Make(false);
    window.dispatchMouseDown(40, 40, lumo::kButtonSecondary, 0);
    EXPECT_TRUE(Finished().empty());
    EXPECT_FALSE(surface->Selecting());
    window.dispatchMouseUp(40, 40, lumo::kButtonSecondary, 0);
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::Cancel);
}

TEST_F(SurfaceTest, ADoubleClickInsideTheSelectionFinishesWithDone) {
    Make(false);
    surface->SetSelection({10, 10, 120, 100});
    window.dispatchMouseDown(150, 120, lumo::kButtonPrimary, 0, true);
    EXPECT_TRUE(Finished().empty()) << "outside the selection";
    window.dispatchMouseUp(150, 120, lumo::kButtonPrimary, 0);
    surface->SetSelection({10, 10, 120, 100});
    window.dispatchMouseDown(50, 50, lumo::kButtonPrimary, 0, true);
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::Done);
}

TEST_F(SurfaceTest, CandidatesAreClampedAndEmptyOnesDropped) {
    Make(false);
    surface->SetHoverCandidates(
        {{-10, -10, 50, 50, 1}, {300, 300, 400, 400, 2}, {60, 60, 60, 90, 3}, {190, 140, 260, 200, 4}});
    ASSERT_EQ(surface->Candidates().size(), 2u);
    EXPECT_EQ(surface->Candidates()[0], (HoverCandidate{0, 0, 50, 50, 1}));
    EXPECT_EQ(surface->Candidates()[1], (HoverCandidate{190, 140, 200, 150, 4}));
}

TEST_F(SurfaceTest, NestedCandidatesCycleFromTheSmallestToTheWholeImage) {
    Make(false);
    const HoverCandidate windowRect{10, 10, 190, 140, 7};
    const HoverCandidate pane{20, 20, 150, 120, 7};
    const HoverCandidate button{30, 30, 60, 50, 7};
    surface->SetHoverCandidates({windowRect, pane, button});
    surface->HoverAt({40, 40});
    const lumo::Rect whole{0, 0, kImageWidth, kImageHeight};
    const lumo::Rect forward[] = {{20, 20, 150, 120}, {10, 10, 190, 140}, whole, {30, 30, 60, 50}};
    EXPECT_EQ(surface->Selection(), (lumo::Rect{30, 30, 60, 50}));
    for (const lumo::Rect& expected : forward) {
        surface->CycleHoverLevel(false);
        EXPECT_EQ(surface->Selection(), expected);
        EXPECT_EQ(surface->SelectionWindow(), expected == whole ? 0u : 7u);
    }
    const lumo::Rect backward[] = {whole, {10, 10, 190, 140}, {20, 20, 150, 120}, {30, 30, 60, 50}};
    for (const lumo::Rect& expected : backward) {
        surface->CycleHoverLevel(true);
        EXPECT_EQ(surface->Selection(), expected);
    }
    EXPECT_EQ(surface->HoverLevel(), 0);
}

TEST_F(SurfaceTest, ALowerWindowsSmallerCandidateIsIgnored) {
    Make(false);
    surface->SetHoverCandidates({{10, 10, 100, 100, 1}, {0, 0, 200, 150, 2}, {40, 40, 50, 50, 2}});
    surface->HoverAt({45, 45});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{10, 10, 100, 100}));
    EXPECT_EQ(surface->SelectionWindow(), 1u);
    ASSERT_EQ(surface->Hits().size(), 2u) << "the top window and the whole image";
    surface->HoverAt({150, 120});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{0, 0, 200, 150}));
    EXPECT_EQ(surface->SelectionWindow(), 2u);
}

TEST_F(SurfaceTest, FramePointerModeIgnoresPlainMovesAndHoverSlides) {
    lumo::test::FakeFrameClock clock;
    Make(false);
    // Hover slides started here, outside the window's frames, still run on the window's frames (and on no
    // other window's).
    lumo::AnimationTicker& animations = *window.options.animations;
    lumo::AnimationOwnerScope unowned(nullptr, animations);
    surface->SetHoverCandidates({{10, 10, 100, 100, 1}, {120, 20, 180, 140, 2}});
    surface->SetFramePointerMode(true);
    EXPECT_TRUE(surface->hasFocus());
    window.dispatchMouseMove(150, 50, 0);
    EXPECT_NE(surface->Selection(), (lumo::Rect{120, 20, 180, 140})) << "the host samples the pointer itself";
    EXPECT_EQ(surface->HoverRect(), (lumo::Rect{0, 0, kImageWidth, kImageHeight})) << "the first hover";
    surface->HoverAt({50, 50});
    clock.advanceMs(150);
    animations.tick(0.15f, &window);
    EXPECT_EQ(surface->HoverRect(), (lumo::Rect{10, 10, 100, 100}));
    surface->HoverAt({150, 50});
    EXPECT_EQ(surface->Selection(), (lumo::Rect{120, 20, 180, 140}));
    EXPECT_EQ(surface->HoverRect(), (lumo::Rect{10, 10, 100, 100})) << "the slide starts where the last one ended";
    clock.advanceMs(70);
    animations.tick(0.07f, nullptr);
    EXPECT_EQ(surface->HoverRect(), (lumo::Rect{10, 10, 100, 100})) << "another window's frames leave it alone";
    animations.tick(0.07f, &window);
    const lumo::Rect middle = surface->HoverRect();
    EXPECT_GT(middle.left, 10.0f);
    EXPECT_LT(middle.left, 120.0f);
    clock.advanceMs(80);
    animations.tick(0.08f, &window);
    EXPECT_EQ(surface->HoverRect(), (lumo::Rect{120, 20, 180, 140}));
}

TEST_F(SurfaceTest, TheEditorSelectsTheWholeImageAndFinishesWithIt) {
    Make(true);
    EXPECT_TRUE(surface->HasSelection());
    EXPECT_EQ(surface->Selection(), (lumo::Rect{0, 0, kImageWidth, kImageHeight}));
    EXPECT_EQ(surface->ImageOrigin(), (lumo::Point{100, 198})) << "centred in the space below the bars";
    Key(lumo::kKeyEnter);
    ASSERT_EQ(Finished().size(), 1u);
    EXPECT_EQ(Finished()[0].kind, ImageResultKind::Done);
    EXPECT_EQ(Finished()[0].right, kImageWidth);
    EXPECT_EQ(Finished()[0].bottom, kImageHeight);
    surface->EncodeResult(ImageResultKind::Cancel);
    EXPECT_EQ(Finished().back().kind, ImageResultKind::Cancel);
    EXPECT_TRUE(Finished().back().image.pixels.empty());
}

TEST_F(SurfaceTest, EditorPressesWithoutAToolPan) {
    Make(true);
    Drag({150, 150}, {170, 140});
    EXPECT_EQ(surface->Pan(), (lumo::Point{20, -10}));
    EXPECT_EQ(surface->ImageOrigin(), (lumo::Point{120, 188}));
    EXPECT_FALSE(surface->Panning());
    EXPECT_FALSE(surface->Document().CanUndo());
}

TEST_F(SurfaceTest, EditorZoomStopsAtItsLimitsAndReturnsToItsPlace) {
    Make(true);
    const lumo::Point origin = surface->ImageOrigin();
    window.dispatchWheel(130, 160, 0, 1, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 1.1f);
    // The image point under the pointer stays under it.
    EXPECT_NEAR((130 - surface->ImageOrigin().x) / surface->ImageScale(), 30.0f, 0.6f);
    window.dispatchWheel(130, 160, 0, -1, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 1.0f);
    EXPECT_NEAR(surface->ImageOrigin().x, origin.x, 1.0f);
    EXPECT_NEAR(surface->ImageOrigin().y, origin.y, 1.0f);

    for (int i = 0; i < 30; ++i)
        window.dispatchWheel(130, 160, 0, 1, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 8.0f);
    const lumo::Point pan = surface->Pan();
    window.dispatchWheel(10, 10, 0, 1, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 8.0f);
    EXPECT_EQ(surface->Pan(), pan);
    for (int i = 0; i < 60; ++i)
        window.dispatchWheel(130, 160, 0, -1, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 0.1f);
    window.dispatchWheel(130, 160, 0, 0, 0);
    EXPECT_FLOAT_EQ(surface->Zoom(), 0.1f);
}

TEST_F(SurfaceTest, TheEditorsFirstViewFitsTheImageBelowItsBars) {
    // The bars end at 170 (the toolbar at 64, 44 high; the options bar 56 below it, 42 high; a gap of 8),
    // the card's margin leaves 24 at the other edges.
    struct Row {
        int width, height;
        float zoom;
        lumo::Rect image;  // in the surface
    } rows[] = {
        {400, 400, 1.0f, {100, 198, 300, 348}},                  // room enough: as it is, centred
        {400, 300, 106.0f / 150.0f, {129, 170, 271, 276}},       // too low: zoomed out to the height left
        {220, 600, 172.0f / 200.0f, {24, 308.5f, 196, 437.5f}},  // too narrow: zoomed out to the width
    };
    for (const Row& row : rows) {
        results.clear();
        Make(true, {}, row.width, row.height);
        SCOPED_TRACE(std::to_string(row.width) + "x" + std::to_string(row.height));
        EXPECT_NEAR(surface->Zoom(), row.zoom, 1e-4f);
        const lumo::Point o = surface->ImageOrigin();
        const float s = surface->ImageScale();
        EXPECT_NEAR(o.x, row.image.left, 1.0f);
        EXPECT_NEAR(o.y, row.image.top, 1.0f);
        EXPECT_NEAR(o.x + kImageWidth * s, row.image.right, 1.0f);
        EXPECT_NEAR(o.y + kImageHeight * s, row.image.bottom, 1.0f);
        EXPECT_GE(o.y, 170.0f) << "never under the bars";
    }
}

TEST_F(SurfaceTest, NotificationsAndHostSwitches) {
    Make(true);
    surface->ToggleColorFormat();
    ASSERT_FALSE(results.empty());
    EXPECT_EQ(results.back().kind, ImageResultKind::ColorFormat);
    EXPECT_TRUE(results.back().flag);
    surface->ToggleColorFormat();
    EXPECT_FALSE(results.back().flag);
    surface->SetMaximized(true);
    EXPECT_TRUE(surface->Maximized());
    EXPECT_TRUE(Finished().empty());
}

TEST_F(SurfaceTest, TheEditorPaintsTheImageAtItsOriginAndScale) {
    Make(true);
    // A tall window keeps the image clear of the bars and their shadows at the top.
    window.onSizeChanged(400, 600);
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(400, 600);
    ASSERT_NE(target, nullptr);
    const auto render = [&] {
        window.requestRepaint({});
        EXPECT_TRUE(target->beginFrame());
        window.renderFrame(target->canvas());
        EXPECT_TRUE(target->present());
        return target->snapshot();
    };
    const PixelImage image = test::PatternImage(kImageWidth, kImageHeight);
    lumo::SurfaceSnapshot shot = render();
    ASSERT_EQ(shot.width, 400);
    const auto at = [&](int x, int y) { return shot.pixels[std::size_t(y) * 400 + std::size_t(x)]; };
    constexpr int ox = 100, oy = 298;
    EXPECT_EQ(surface->ImageOrigin(), (lumo::Point{ox, oy}));
    for (const lumo::Point p : {lumo::Point{0, 0}, lumo::Point{57, 33}, lumo::Point{199, 149}})
        EXPECT_EQ(at(ox + int(p.x), oy + int(p.y)), image.At(int(p.x), int(p.y))) << p.x << "," << p.y;
    EXPECT_EQ(at(ox - 1, oy), 0xFFFAFAFAu) << "the light editor card beside the image";

    // A shape under way is painted over the image; zooming about the origin keeps the origin.
    Key(18);
    window.dispatchMouseDown(ox + 10, oy + 10, lumo::kButtonPrimary, 0);
    window.dispatchMouseMove(ox + 50, oy + 45, 0);
    shot = render();
    EXPECT_TRUE(test::IsRed(at(ox + 10, oy + 25)));
    window.dispatchMouseUp(ox + 50, oy + 45, lumo::kButtonPrimary, 0);
    window.dispatchWheel(ox, oy, 0, 1, 0);
    shot = render();
    EXPECT_EQ(surface->ImageOrigin(), (lumo::Point{ox, oy}));
    // The image now ends at 100 + 200 x 1.1 = 320.
    EXPECT_NE(at(318, oy + 50), 0xFFFAFAFAu);
    EXPECT_EQ(at(322, oy + 50), 0xFFFAFAFAu);
}

TEST(DecodeDataUrlImageTest, ReadsDataUrlsAndLocalResourcesAndRefusesTheRest) {
    const PixelImage image = test::PatternImage(6, 4);
    const std::vector<std::uint8_t> png = EncodePixelImagePng(image);
    ASSERT_FALSE(png.empty());
    ResourceManager resources;
    EXPECT_EQ(DecodeDataUrlImage(MakePngDataUrl(png), resources).pixels, image.pixels);

    resources.SetDynamic("pin-image-1.png", png);
    const std::string url = std::string(kLocalResourceUrlPrefix) + "pin-image-1.png";
    EXPECT_EQ(DecodeDataUrlImage(url, resources).pixels, image.pixels);
    EXPECT_EQ(DecodeDataUrlImage(url + "?v=2#top", resources).pixels, image.pixels);
    EXPECT_THROW(DecodeDataUrlImage(url, ResourceManager()), std::runtime_error) << "read from the resources handed";
    resources.RemoveDynamic("pin-image-1.png");

    const std::string refused[] = {
        url,  // the resource is gone
        "hello",
        "",
        "data:image/jpeg;base64," + MakePngDataUrl(png).substr(kPngDataUrlPrefix.size()),
        "http://quorv.localhost/pin-image-1.png",
        std::string(kPngDataUrlPrefix) + "AAAA",
    };
    for (const std::string& text : refused) {
        try {
            DecodeDataUrlImage(text, resources);
            ADD_FAILURE() << text;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Cannot decode native image") << text;
        }
    }
}

}  // namespace
}  // namespace quorv
