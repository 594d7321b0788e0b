#include "capture/surface/magnifier.h"

#include <memory>
#include <stdexcept>
#include <vector>

#include <gtest/gtest.h>

#include "capture/surface/annotation_test_images.h"
#include "capture/surface/native_image_surface.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/image.h"

namespace quorv {
namespace {

MagnifierPixels View(const PixelImage& image) {
    return {image.pixels, image.width, image.height};
}

TEST(MagnifierTest, ThePreviewEnlargesEightfoldAroundThePointer) {
    const PixelImage image = test::PatternImage(60, 50);
    std::vector<std::uint32_t> out(156 * 156);
    FillMagnifierPreview(View(image), 30, 20, out);
    const auto at = [&](int i, int j) { return out[std::size_t(j) * 156 + std::size_t(i)]; };
    for (int i = 74; i <= 81; ++i)
        for (int j : {74, 78, 81})
            EXPECT_EQ(at(i, j), image.At(30, 20)) << i << "," << j;
    EXPECT_EQ(at(73, 78), image.At(29, 20));
    EXPECT_EQ(at(82, 78), image.At(31, 20));
    EXPECT_EQ(at(78, 73), image.At(30, 19));
    EXPECT_EQ(at(78, 82), image.At(30, 21));
    EXPECT_EQ(at(0, 0), image.At(20, 10)) << "outputs 0 and 1 show the pixel 10 to the left and above";
    EXPECT_EQ(at(155, 155), image.At(40, 30));

    // At the corner the outside repeats the edge pixels.
    FillMagnifierPreview(View(image), 0, 0, out);
    EXPECT_EQ(at(0, 0), image.At(0, 0));
    EXPECT_EQ(at(78, 78), image.At(0, 0));
    EXPECT_EQ(at(82, 82), image.At(1, 1));
    FillMagnifierPreview(View(image), 59, 49, out);
    EXPECT_EQ(at(155, 155), image.At(59, 49));
}

TEST(MagnifierTest, TheRulerMeasuresTheRunOfSimilarColour) {
    // Every pixel of the pattern differs from its neighbours.
    const PixelImage pattern = test::PatternImage(60, 50);
    EXPECT_EQ(MeasureRulerRun(View(pattern), 30, 20), (RulerRun{30, 20, 31, 21}));
    EXPECT_EQ(SizeText(1, 1) + " px", "1 x 1 px");

    // A uniform image: the run spans the whole row and column.
    PixelImage plain = test::FilledImage(60, 50, 0xFF204060u);
    EXPECT_EQ(MeasureRulerRun(View(plain), 7, 9), (RulerRun{0, 0, 60, 50}));

    // Differences of up to 10 in each of blue, green and red are similar; 11 is not; alpha is ignored.
    plain.pixels[9 * 60 + 20] = 0x80204060u + 0x0A0A0A;  // (20, 9): +10 each
    plain.pixels[9 * 60 + 3] = 0xFF204060u + 0x00000B;   // (3, 9): blue +11
    plain.pixels[40 * 60 + 7] = 0xFF204060u - 0x0B0000;  // (7, 40): red -11
    plain.pixels[2 * 60 + 7] = 0xFF204060u + 0x000B00;   // (7, 2): green +11
    EXPECT_EQ(MeasureRulerRun(View(plain), 7, 9), (RulerRun{4, 3, 60, 40}));
}

TEST(MagnifierTest, PanelLabelAndTexts) {
    // Bottom-right corner of a 1920 x 1080 screen: above and left of the pointer.
    EXPECT_EQ(MagnifierPanelOrigin(1915, 1075, 1920, 1080), (lumo::Point{1915 - 166, 1075 - 204}));
    EXPECT_EQ(MagnifierPanelOrigin(100, 100, 1920, 1080), (lumo::Point{115, 115}));
    // Top-left on a small surface: never above or left of 4.
    EXPECT_EQ(MagnifierPanelOrigin(0, 0, 120, 150), (lumo::Point{4, 4}));
    EXPECT_EQ(MagnifierPanelOrigin(2, 3, 1920, 1080), (lumo::Point{17, 18}));

    // The label goes above-right of the pointer unless that is on the panel, then below-left.
    const lumo::Point below = MagnifierPanelOrigin(500, 500, 1920, 1080);
    EXPECT_EQ(RulerLabelOrigin(500, 500, 80, below, 1920, 1080), (lumo::Point{514, 466}));
    const lumo::Point above = MagnifierPanelOrigin(500, 1000, 1920, 1080);  // panel at (515, 796)
    EXPECT_EQ(RulerLabelOrigin(500, 1000, 80, above, 1920, 1080), (lumo::Point{406, 1014}));
    EXPECT_EQ(RulerLabelOrigin(0, 10, 80, MagnifierPanelOrigin(0, 10, 1920, 1080), 1920, 1080), (lumo::Point{14, 4}));

    EXPECT_EQ(MagnifierColorText(0xFF1A2B3Cu, false), "#1A2B3C");
    EXPECT_EQ(MagnifierColorText(0xFF1A2B3Cu, true), "rgb(26, 43, 60)");
    EXPECT_EQ(ZoomBadgeText(1.5f), "150%");
    EXPECT_EQ(ZoomBadgeText(0.1f), "10%");
    EXPECT_EQ(ZoomBadgeText(1.0f / 1.1f), "91%");
    EXPECT_EQ(SizeText(640.9f, 400.2f), "640 x 400");

    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::Brush, 2, 1), 12.0f);
    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::Brush, 8, 1), 32.0f);
    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::MosaicPixel, 8, 1), 48.0f);
    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::MosaicBlur, 2, 1), 16.0f);
    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::MosaicBlur, 8, 2), 64.0f);
    EXPECT_FLOAT_EQ(BrushRingDiameter(ImageTool::Brush, 100, 1), 64.0f);
}

TEST(MagnifierTest, TheCacheRebuildsOnlyForAnotherPixelAndKeepsItsContentOnFailure) {
    const PixelImage image = test::PatternImage(60, 50);
    bool fail = false;
    int builds = 0;
    MagnifierCache cache([&](std::span<const std::uint32_t> words, int w, int h) -> std::shared_ptr<lumo::Image> {
        ++builds;
        return fail ? nullptr : lumo::Image::fromPixels(words, w, h);
    });
    cache.SetStatisticsEnabled(true);
    cache.Update(View(image), 5, 6);
    cache.Update(View(image), 5, 6);
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(cache.Statistics().samples, 1u);
    EXPECT_GE(cache.Statistics().slowestMs, 0.0);
    const std::shared_ptr<lumo::Image> first = cache.Preview();
    ASSERT_NE(first, nullptr);

    fail = true;
    try {
        cache.Update(View(image), 7, 8);
        FAIL() << "no error for a failed preview";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Cannot create magnifier preview");
    }
    EXPECT_EQ(cache.Preview(), first);
    EXPECT_EQ(cache.PixelX(), 5);
    EXPECT_EQ(cache.Ruler(), (RulerRun{5, 6, 6, 7}));
    EXPECT_EQ(cache.Statistics().samples, 1u);

    fail = false;
    cache.Update(View(image), 7, 8);
    EXPECT_EQ(cache.PixelX(), 7);
    EXPECT_EQ(cache.Statistics().samples, 2u);
    cache.SetStatisticsEnabled(false);
    cache.Update(View(image), 9, 8);
    EXPECT_EQ(cache.Statistics().samples, 2u) << "untimed while the statistics are off";
}

// The overlay frame keeps painting when the preview cannot be made.
TEST(MagnifierTest, AFailedPreviewLeavesOutOnlyTheMagnifier) {
    lumo::HeadlessWindow window;
    window.onSizeChanged(800, 600);
    auto surface = std::make_shared<NativeImageSurface>(test::FilledImage(800, 600, 0xFFFFFFFFu), false,
                                                        test::NamedToolbarModel(), [](NativeImageResult) {});
    window.setRootWidget(surface);
    window.renderFrame(nullptr);
    bool fail = false;
    surface->SetMagnifierPreviewFactory(
        [&](std::span<const std::uint32_t> words, int w, int h) -> std::shared_ptr<lumo::Image> {
            return fail ? nullptr : lumo::Image::fromPixels(words, w, h);
        });
    surface->SetHoverCandidates({{100, 60, 200, 140, 1}});
    window.dispatchMouseMove(150, 100, 0);

    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(800, 600);
    ASSERT_NE(target, nullptr);
    lumo::SurfaceSnapshot shot;
    const auto render = [&] {
        window.requestRepaint({});
        EXPECT_TRUE(target->beginFrame());
        EXPECT_NO_THROW(window.renderFrame(target->canvas()));
        EXPECT_TRUE(target->present());
        shot = target->snapshot();
    };
    const auto at = [&](int x, int y) { return shot.pixels[std::size_t(y) * 800 + std::size_t(x)]; };
    render();
    ASSERT_TRUE(surface->Magnifier().Valid());
    EXPECT_EQ(surface->Magnifier().PixelX(), 150);
    // The panel sits at (165, 115); its preview shows the white image over the dimmed surround.
    EXPECT_EQ(at(250, 200), 0xFFFFFFFFu);
    EXPECT_NE(at(20, 20), 0xFFFFFFFFu) << "the surround is dimmed";
    EXPECT_EQ(at(180, 130), 0xFFFFFFFFu) << "the hovered window is not";

    fail = true;
    window.dispatchMouseMove(120, 70, 0);
    render();
    EXPECT_EQ(surface->Magnifier().PixelX(), 150) << "the cache keeps its last preview";
    EXPECT_EQ(at(250, 200), at(20, 20)) << "no magnifier: the surround shows there";
    EXPECT_NE(at(20, 20), 0xFFFFFFFFu) << "the rest of the overlay is still painted";
    EXPECT_EQ(at(180, 130), 0xFFFFFFFFu);

    fail = false;
    render();
    EXPECT_EQ(surface->Magnifier().PixelX(), 120) << "the next frame tries again";
    EXPECT_EQ(at(250, 200), 0xFFFFFFFFu);
}

}  // namespace
}  // namespace quorv
