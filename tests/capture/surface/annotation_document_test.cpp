#include "capture/surface/annotation_document.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "capture/surface/annotation_shape.h"
#include "capture/surface/annotation_test_images.h"

namespace quorv {
namespace {

using test::FilledImage;
using test::IsRed;
using test::kOpaqueRed;
using test::kOpaqueWhite;

AnnotationShape Shape(ImageTool kind, float strokeWidth, std::initializer_list<lumo::Point> points) {
    AnnotationShape shape;
    shape.kind = kind;
    shape.strokeWidth = strokeWidth;
    shape.color = {1.0f, 0.0f, 0.0f, 1.0f};
    shape.points = points;
    return shape;
}

std::uint32_t At(const PixelImage& image, int x, int y) {
    return image.pixels[std::size_t(y) * std::size_t(image.width) + std::size_t(x)];
}

TEST(RectFromPointsTest, NormalisesAnyTwoCorners) {
    struct Case {
        lumo::Point p, q;
        lumo::Rect expected;
    };
    const Case cases[] = {
        {{50, 50}, {10, 80}, {10, 50, 50, 80}},
        {{10, 50}, {50, 80}, {10, 50, 50, 80}},
        {{50, 80}, {10, 50}, {10, 50, 50, 80}},
        {{5, 5}, {5, 5}, {5, 5, 5, 5}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RectFromPoints(c.p, c.q), c.expected) << c.p.x << "," << c.p.y << " " << c.q.x << "," << c.q.y;
}

TEST(AnnotationDocumentTest, RectangleEndPointFollowsThePointerAndShiftMakesASquare) {
    AnnotationDocument doc(FilledImage(100, 100));
    doc.BeginShape(Shape(ImageTool::Rectangle, 4, {{50, 50}}));
    doc.UpdateShape({30, 30}, false);
    doc.UpdateShape({10, 80}, false);  // replaces the end point
    ASSERT_EQ(doc.ActiveShape()->points.size(), 2u);
    EXPECT_EQ(RectFromPoints(doc.ActiveShape()->points[0], doc.ActiveShape()->points[1]), (lumo::Rect{10, 50, 50, 80}));
    doc.UpdateShape({10, 80}, true);
    EXPECT_EQ(RectFromPoints(doc.ActiveShape()->points[0], doc.ActiveShape()->points[1]), (lumo::Rect{10, 50, 50, 90}));

    // Arrows and lines are not constrained; paths append.
    doc.BeginShape(Shape(ImageTool::Arrow, 4, {{50, 50}}));
    doc.UpdateShape({10, 80}, true);
    EXPECT_EQ(doc.ActiveShape()->points.back(), (lumo::Point{10, 80}));
    doc.BeginShape(Shape(ImageTool::Brush, 4, {{1, 1}}));
    doc.UpdateShape({2, 2}, true);
    doc.UpdateShape({3, 3}, false);
    EXPECT_EQ(doc.ActiveShape()->points.size(), 3u);

    doc.CancelShape();
    doc.UpdateShape({4, 4}, false);
    EXPECT_FALSE(doc.HasActiveShape());
}

TEST(AnnotationDocumentTest, UndoDepthFollowsTheMemoryBudget) {
    struct Case {
        std::uint64_t width, height;
        std::size_t depth;
    };
    const Case cases[] = {
        {1920, 1080, 16}, {3840, 2160, 4}, {8000, 8000, 1}, {10, 10, 30}, {0, 0, 30}, {4096, 4096, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AnnotationUndoDepth(c.width * c.height * 4), c.depth) << c.width << "x" << c.height;
    // Another budget divides the same way.
    EXPECT_EQ(AnnotationUndoDepth(8192, 16 * 8192), 16u);
    EXPECT_EQ(AnnotationUndoDepth(8192, 16 * 8192 - 1), 15u);
    EXPECT_EQ(AnnotationUndoDepth(8192, 100), 1u);
}

TEST(AnnotationDocumentTest, UndoRestoresExactPixelsRedoTheAnnotatedOnesAndACommitEmptiesRedo) {
    const PixelImage original = test::PatternImage(64, 48);
    AnnotationDocument doc(original);
    EXPECT_EQ(doc.Revision(), 1u);
    doc.BeginShape(Shape(ImageTool::Rectangle, 4, {{10, 10}, {40, 30}}));
    doc.CommitShape();
    EXPECT_FALSE(doc.HasActiveShape());
    EXPECT_EQ(doc.UndoCount(), 1u);
    const std::vector<std::uint32_t> annotated = doc.Pixels();
    EXPECT_NE(annotated, original.pixels);
    EXPECT_TRUE(IsRed(At(PixelImage{64, 48, annotated}, 10, 20))) << "the left edge is drawn";
    EXPECT_EQ(At(PixelImage{64, 48, annotated}, 25, 20), At(original, 25, 20)) << "the inside is untouched";
    EXPECT_EQ(doc.Revision(), 2u);

    doc.Undo();
    EXPECT_EQ(doc.Pixels(), original.pixels);
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_TRUE(doc.CanRedo());
    doc.Redo();
    EXPECT_EQ(doc.Pixels(), annotated);
    EXPECT_EQ(doc.RedoCount(), 0u);

    doc.Undo();
    doc.BeginShape(Shape(ImageTool::Line, 2, {{0, 0}, {63, 47}}));
    doc.CommitShape();
    EXPECT_FALSE(doc.CanRedo()) << "a new commit after undo empties redo";
    EXPECT_EQ(doc.UndoCount(), 1u);

    // Undo and redo on empty stacks change nothing but drop the shape under way.
    doc.Redo();
    EXPECT_EQ(doc.UndoCount(), 1u);
    doc.BeginShape(Shape(ImageTool::Line, 2, {{0, 0}, {5, 5}}));
    doc.Undo();
    EXPECT_FALSE(doc.HasActiveShape());
    EXPECT_EQ(doc.Pixels(), original.pixels);
    doc.Undo();
    EXPECT_EQ(doc.Pixels(), original.pixels);
}

TEST(AnnotationDocumentTest, TheUndoStackDropsTheOldestSnapshotBeyondItsDepth) {
    // 64 x 32 pixels are 8 KiB: 16 snapshots in a budget of 128 KiB, as 8 MiB images have in the real one.
    constexpr int kWidth = 64;
    AnnotationDocument doc(FilledImage(kWidth, 32), {}, 16 * kWidth * 32 * 4);
    for (int i = 0; i < 17; ++i) {
        doc.BeginShape(Shape(ImageTool::Line, 2, {{float(i), 0}, {float(i), 10}}));
        doc.CommitShape();
    }
    EXPECT_EQ(doc.UndoCount(), 16u);
    for (int i = 0; i < 16; ++i)
        doc.Undo();
    EXPECT_EQ(doc.RedoCount(), 16u);
    EXPECT_TRUE(IsRed(doc.Pixels()[5 * kWidth])) << "the first line stays: its snapshot was dropped";
    EXPECT_FALSE(IsRed(doc.Pixels()[5 * kWidth + 3])) << "the second line is undone";
}

TEST(AnnotationDocumentTest, AnEmptyTextCommitsNothing) {
    AnnotationDocument doc(FilledImage(32, 32));
    AnnotationShape text = Shape(ImageTool::Text, 4, {{4, 4}});
    doc.BeginShape(text);
    doc.CommitShape();
    EXPECT_FALSE(doc.HasActiveShape());
    EXPECT_FALSE(doc.CanUndo());
    EXPECT_EQ(doc.Revision(), 1u);
    EXPECT_EQ(doc.Pixels(), FilledImage(32, 32).pixels);
}

TEST(AnnotationDocumentTest, AOnePointBrushPaintsADotOfTheStrokeWidth) {
    for (const float w : {4.0f, 8.0f, 16.0f}) {
        AnnotationDocument doc(FilledImage(64, 64));
        doc.BeginShape(Shape(ImageTool::Brush, w, {{32, 32}}));
        doc.CommitShape();
        const PixelImage out{64, 64, doc.Pixels()};
        int across = 0;
        for (int x = 0; x < 64; ++x)
            across += IsRed(At(out, x, 32)) ? 1 : 0;
        EXPECT_NEAR(across, w, 1.0) << "w=" << w;
        EXPECT_TRUE(IsRed(At(out, 32, 32)));
        EXPECT_EQ(At(out, 32 + int(w), 32), kOpaqueWhite);
    }
}

TEST(AnnotationDocumentTest, AOnePointMosaicCoversRadiusThreeTimesTheStrokeWidth) {
    const float w = 4.0f;  // radius 12; pixel blocks of 8
    const PixelImage original = test::PatternImage(80, 80);
    PixelImage pixelated = original;
    ASSERT_TRUE(pixelated.Pixelate(80, 80, 8));
    AnnotationDocument doc(original);
    doc.BeginShape(Shape(ImageTool::MosaicPixel, w, {{40, 40}}));
    ASSERT_NE(doc.MosaicLayer(), nullptr);
    doc.CommitShape();
    EXPECT_EQ(doc.MosaicLayer(), nullptr);
    const PixelImage out{80, 80, doc.Pixels()};
    for (int y = 0; y < 80; ++y) {
        for (int x = 0; x < 80; ++x) {
            const double d = std::hypot(x + 0.5 - 40.0, y + 0.5 - 40.0);
            if (d < 3.0 * w - 1.5)
                ASSERT_EQ(At(out, x, y), At(pixelated, x, y)) << x << "," << y;
            else if (d > 3.0 * w + 1.5)
                ASSERT_EQ(At(out, x, y), At(original, x, y)) << x << "," << y;
        }
    }
}

TEST(AnnotationDocumentTest, ABlurMosaicRevealsABlurredCopy) {
    const PixelImage original = test::PatternImage(40, 40);
    PixelImage blurred = original;
    ASSERT_TRUE(blurred.BoxBlur(40, 40, 3));  // stroke width 1: radius max(2, 3)
    AnnotationDocument doc(original);
    doc.BeginShape(Shape(ImageTool::MosaicBlur, 1, {{20, 20}}));
    doc.UpdateShape({21, 20}, false);
    doc.CommitShape();
    EXPECT_EQ(doc.Pixels()[20 * 40 + 20], blurred.pixels[20 * 40 + 20]);
    EXPECT_EQ(doc.Pixels()[0], original.pixels[0]);
}

TEST(AnnotationDocumentTest, AZeroLengthArrowPointsAlongAngleZero) {
    AnnotationDocument doc(FilledImage(64, 64));
    doc.BeginShape(Shape(ImageTool::Arrow, 2, {{40, 32}}));
    doc.UpdateShape({40, 32}, false);
    doc.CommitShape();
    const PixelImage out{64, 64, doc.Pixels()};
    // Head length 2w + 10 = 14: the head spreads to the left of its apex, not to the right.
    EXPECT_TRUE(IsRed(At(out, 34, 32)));
    EXPECT_TRUE(IsRed(At(out, 30, 35)));
    EXPECT_EQ(At(out, 46, 32), kOpaqueWhite);
    EXPECT_EQ(At(out, 40, 24), kOpaqueWhite);
}

TEST(AnnotationDocumentTest, AFailedExportLeavesPixelsStacksAndTheShapeAsTheyWere) {
    struct Case {
        const char* name;
        AnnotationDocument::ExportSurfaceFactory factory;
        const char* error;
    };
    const Case cases[] = {
        {"no surface", [](int, int) { return std::unique_ptr<lumo::Surface>(); },
         "Cannot create annotation export surface"},
        {"frame fails",
         [](int w, int h) -> std::unique_ptr<lumo::Surface> {
             return std::make_unique<test::FailingSurface>(lumo::Surface::createOffscreen(w, h));
         },
         "Annotation export failed"},
    };
    for (const Case& c : cases) {
        bool fail = false;
        AnnotationDocument doc(FilledImage(32, 32), [&](int w, int h) {
            return fail ? c.factory(w, h) : lumo::Surface::createOffscreen(w, h);
        });
        doc.BeginShape(Shape(ImageTool::Line, 2, {{0, 0}, {31, 31}}));
        doc.CommitShape();
        doc.Undo();
        ASSERT_TRUE(doc.CanRedo());
        const std::vector<std::uint32_t> before = doc.Pixels();
        doc.BeginShape(Shape(ImageTool::Rectangle, 2, {{4, 4}, {20, 20}}));
        fail = true;
        try {
            doc.CommitShape();
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.error) << c.name;
        }
        EXPECT_EQ(doc.Pixels(), before) << c.name;
        EXPECT_FALSE(doc.CanUndo()) << c.name;
        EXPECT_TRUE(doc.CanRedo()) << c.name << ": the redo stack is kept";
        ASSERT_TRUE(doc.HasActiveShape()) << c.name;
        EXPECT_EQ(doc.ActiveShape()->kind, ImageTool::Rectangle) << c.name;
        fail = false;
        doc.CommitShape();
        EXPECT_TRUE(doc.CanUndo()) << c.name << ": the same shape commits once the export works";
    }
}

TEST(AnnotationDocumentTest, AnUnusableImageIsRefused) {
    const PixelImage cases[] = {{0, 10, {}}, {2, 2, {1, 2, 3}}, {-1, 1, {}}};
    for (const PixelImage& image : cases) {
        try {
            AnnotationDocument doc(image);
            ADD_FAILURE() << image.width << "x" << image.height;
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Invalid annotation image");
        }
    }
}

TEST(AnnotationDocumentTest, ExportWithoutAShapeIsACopyAndWithOneDrawsIt) {
    AnnotationDocument doc(FilledImage(16, 16, kOpaqueRed));
    EXPECT_EQ(doc.Export().pixels, FilledImage(16, 16, kOpaqueRed).pixels);
    AnnotationDocument white(FilledImage(16, 16));
    white.BeginShape(Shape(ImageTool::Line, 4, {{0, 8}, {16, 8}}));
    const PixelImage out = white.Export();
    EXPECT_TRUE(IsRed(out.pixels[8 * 16 + 8]));
    EXPECT_EQ(white.Pixels(), FilledImage(16, 16).pixels) << "export leaves the document alone";
}

// A region is the same rows of the document, with the shape under way drawn in where it crosses them.
TEST(AnnotationDocumentTest, ARegionIsThePixelsOfItsRectangleWithTheShapeDrawnIn) {
    PixelImage numbered = FilledImage(16, 12);
    for (std::size_t i = 0; i < numbered.pixels.size(); ++i)
        numbered.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    AnnotationDocument doc(numbered);
    const PixelImage region = doc.ExportRegion(3, 2, 5, 4);
    ASSERT_EQ(region.width, 5);
    ASSERT_EQ(region.height, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(region, x, y), At(numbered, 3 + x, 2 + y)) << x << "," << y;

    doc.BeginShape(Shape(ImageTool::Line, 4, {{0, 4}, {16, 4}}));
    const PixelImage drawn = doc.ExportRegion(3, 2, 5, 4);
    const PixelImage whole = doc.Export();
    ASSERT_EQ(drawn.width, 5);
    EXPECT_TRUE(IsRed(At(drawn, 2, 2)));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(At(drawn, x, y), At(whole, 3 + x, 2 + y)) << x << "," << y;
    EXPECT_EQ(doc.Pixels(), numbered.pixels) << "a region leaves the document alone";
}

// Memory handed for a region is written when it has room (whatever it held), else the region gets its own;
// the pixels are the same either way, with or without a shape under way.
TEST(AnnotationDocumentTest, ARegionIsWrittenIntoTheMemoryHandedWhenItHasRoom) {
    PixelImage numbered = FilledImage(16, 12);
    for (std::size_t i = 0; i < numbered.pixels.size(); ++i)
        numbered.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i);
    AnnotationDocument doc(numbered);
    const PixelImage plain = doc.ExportRegion(3, 2, 5, 4);
    struct Case {
        const char* name;
        std::size_t size;
        bool shape;
        bool taken;
    };
    for (const Case c : {Case{"whole image", 16 * 12, false, true}, Case{"exactly the region", 20, false, true},
                         Case{"one pixel short", 19, false, false}, Case{"none", 0, false, false},
                         Case{"whole image, a shape under way", 16 * 12, true, true}}) {
        if (c.shape)
            doc.BeginShape(Shape(ImageTool::Line, 4, {{0, 4}, {16, 4}}));
        const PixelImage expected = c.shape ? doc.ExportRegion(3, 2, 5, 4) : plain;
        std::vector<std::uint32_t> storage(c.size, 0x12345678u);
        const std::uint32_t* memory = storage.data();
        const PixelImage region = doc.ExportRegion(3, 2, 5, 4, std::move(storage));
        EXPECT_EQ(region.width, 5) << c.name;
        EXPECT_EQ(region.height, 4) << c.name;
        EXPECT_EQ(region.pixels, expected.pixels) << c.name;
        EXPECT_EQ(region.pixels.data() == memory, c.taken) << c.name;
        doc.CancelShape();
    }
}

TEST(AnnotationDocumentTest, ARegionOutsideTheImageIsEmpty) {
    const AnnotationDocument doc(FilledImage(16, 12));
    struct Case {
        std::int32_t left, top, width, height;
    };
    for (const Case c : {Case{-1, 0, 4, 4}, Case{0, -1, 4, 4}, Case{13, 0, 4, 4}, Case{0, 9, 4, 4},
                         Case{0, 0, 0, 4}, Case{0, 0, 4, 0}, Case{0, 0, 17, 12}})
        EXPECT_FALSE(doc.ExportRegion(c.left, c.top, c.width, c.height).IsValid())
            << c.left << "," << c.top << " " << c.width << "x" << c.height;
    EXPECT_TRUE(doc.ExportRegion(0, 0, 16, 12).IsValid());
}

}  // namespace
}  // namespace quorv
