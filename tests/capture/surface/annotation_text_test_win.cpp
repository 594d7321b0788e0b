// Text shapes go through the system's text engine, so they are checked where it exists.

#include <algorithm>

#include <gtest/gtest.h>

#include "capture/surface/annotation_document.h"
#include "capture/surface/annotation_test_images.h"
#include "lumo/platform/fonts.h"

namespace quorv {
namespace {

TEST(AnnotationTextTest, ATextShapeChangesPixelsInsideItsParagraphBoxOnly) {
    constexpr int kWidth = 160;
    constexpr int kHeight = 100;
    AnnotationDocument doc(test::FilledImage(kWidth, kHeight));
    AnnotationShape text;
    text.kind = ImageTool::Text;
    text.strokeWidth = 4.0f;
    text.color = {1.0f, 0.0f, 0.0f, 1.0f};
    text.points = {{30.0f, 20.0f}};
    text.text = "Ab";
    doc.BeginShape(text);
    doc.CommitShape();
    ASSERT_TRUE(doc.CanUndo());

    const lumo::Font font(kAnnotationTextFont, AnnotationTextSize(4.0f));
    const lumo::Size extent = font.measureText("Ab");
    ASSERT_GT(extent.width, 0.0f);
    // The paragraph box with a pixel of anti-aliasing around it; lines are 1.2 font sizes tall.
    const lumo::Rect box{30.0f - 1.0f, 20.0f - 1.0f, 30.0f + extent.width + 1.0f,
                         20.0f + std::max(extent.height, 1.2f * font.size()) + 1.0f};
    int changed = 0;
    int red = 0;
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            const std::uint32_t word = doc.Pixels()[std::size_t(y) * kWidth + std::size_t(x)];
            if (word == test::kOpaqueWhite)
                continue;
            ++changed;
            red += test::IsRed(word) ? 1 : 0;
            EXPECT_TRUE(box.contains(x + 0.5f, y + 0.5f)) << "pixel " << x << "," << y << " outside the box";
        }
    }
    EXPECT_GT(changed, 50);
    EXPECT_GT(red, 10);
}

}  // namespace
}  // namespace quorv
