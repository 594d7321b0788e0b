// The image surface's own painting, read back from an offscreen surface: the selection's frame, handles
// and size label, and the ring that stands in for the pointer with the brush and the mosaic tools.

#include <memory>

#include <gtest/gtest.h>

#include "capture/surface/annotation_test_images.h"
#include "capture/surface/native_image_surface.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/headless_window.h"

namespace quorv {
namespace {

class SurfacePaintTest : public ::testing::Test {
protected:
    void SetUp() override {
        window.onSizeChanged(800, 600);
        surface = std::make_shared<NativeImageSurface>(test::FilledImage(800, 600), false, test::NamedToolbarModel(),
                                                       [](NativeImageResult) {});
        window.setRootWidget(surface);
        window.renderFrame(nullptr);
        target = lumo::Surface::createOffscreen(800, 600);
        ASSERT_NE(target, nullptr);
    }

    void Render() {
        window.requestRepaint({});
        ASSERT_TRUE(target->beginFrame());
        window.renderFrame(target->canvas());
        ASSERT_TRUE(target->present());
        shot = target->snapshot();
    }

    std::uint32_t At(int x, int y) const { return shot.pixels[std::size_t(y) * 800 + std::size_t(x)]; }
    static int Red(std::uint32_t word) { return int((word >> 16) & 0xFF); }

    lumo::HeadlessWindow window;
    std::shared_ptr<NativeImageSurface> surface;
    std::unique_ptr<lumo::Surface> target;
    lumo::SurfaceSnapshot shot;
};

TEST_F(SurfacePaintTest, TheSelectionIsFramedWithHandlesAndItsSizeLabel) {
    surface->SetSelection({100, 200, 500, 400});
    Render();
    EXPECT_LT(Red(At(50, 50)), 200) << "the surround is dimmed";
    EXPECT_EQ(At(300, 300), 0xFFFFFFFFu) << "the selection is not";
    EXPECT_LT(Red(At(300, 201)), 200) << "the accent border";
    EXPECT_LT(Red(At(500, 300)), 200) << "the right handle";
    // The size label sits above the selection: its gradient box starts at (100, 174).
    EXPECT_LT(Red(At(104, 185)), 200);

    // A selection starting less than 30 units from the top carries its label inside.
    surface->SetSelection({100, 10, 500, 400});
    Render();
    EXPECT_LT(Red(At(110, 25)), 200);
}

TEST_F(SurfacePaintTest, BrushAndMosaicShowARingSizedByTheStroke) {
    surface->SetSelection({100, 100, 700, 500});
    surface->SelectTool(ImageTool::Brush);
    surface->SetStrokeWidth(8.0f);
    window.dispatchMouseMove(400, 300, 0);
    ASSERT_TRUE(surface->BrushCursor());
    Render();
    // Diameter 32: the 2-unit dark stroke at radius 16, a light fill inside.
    EXPECT_LT(Red(At(416, 300)), 160);
    EXPECT_LT(Red(At(400, 300)), 250);
    EXPECT_GT(Red(At(400, 300)), 180);
    EXPECT_EQ(At(420, 300), 0xFFFFFFFFu);

    surface->SelectTool(ImageTool::MosaicPixel);
    window.dispatchMouseMove(400, 300, 0);
    Render();
    // Diameter 48 and no fill.
    EXPECT_LT(Red(At(424, 300)), 160);
    EXPECT_EQ(At(400, 300), 0xFFFFFFFFu);
    EXPECT_EQ(At(416, 300), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quorv
