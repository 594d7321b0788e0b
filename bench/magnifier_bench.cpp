// The screenshot overlay's magnifier and a whole overlay frame on large images. One magnifier rebuild
// (ruler run through the pointer plus the 156 x 156 preview image) on a 3840 x 2160 capture is measured
// against a plain copy of a 156 x 156 block of the same pixels, the least a preview costs. A frame is the
// image surface hovering a window with the magnifier, or showing a selection with both bars, painted at
// 1920 x 1080 into an offscreen surface while the pointer moves to a new pixel each time, rendered in full as a
// window's frame is; the reference frame draws the same capture alone.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "capture/surface/annotation_document.h"
#include "capture/surface/magnifier.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/core/event.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"

namespace {

// Flat areas with a few edges, like a desktop: the ruler runs are long.
quorv::PixelImage Desktop(std::int32_t width, std::int32_t height) {
    quorv::PixelImage image{width, height, std::vector<std::uint32_t>(std::size_t(width) * std::size_t(height))};
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            image.pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] =
                (x / 600 + y / 400) % 2 == 0 ? 0xFFF3F4F6u : 0xFF1F2937u;
    return image;
}

void BM_MagnifierRebuild(benchmark::State& state) {
    const quorv::PixelImage image = Desktop(3840, 2160);
    quorv::MagnifierCache cache;
    int x = 0;
    for (auto _ : state) {
        cache.Update({image.pixels, image.width, image.height}, 1000 + x, 1200);
        x = (x + 1) % 200;
        benchmark::DoNotOptimize(cache.Preview().get());
    }
}
BENCHMARK(BM_MagnifierRebuild)->Unit(benchmark::kMicrosecond);

void BM_PlainPreviewCopy(benchmark::State& state) {
    const quorv::PixelImage image = Desktop(3840, 2160);
    std::vector<std::uint32_t> block(156 * 156);
    int x = 0;
    for (auto _ : state) {
        for (int row = 0; row < 156; ++row)
            std::memcpy(block.data() + row * 156, image.pixels.data() + std::size_t(1200 + row) * 3840 + 1000 + x,
                        156 * sizeof(std::uint32_t));
        x = (x + 1) % 200;
        benchmark::DoNotOptimize(block.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainPreviewCopy)->Unit(benchmark::kMicrosecond);

void OverlayFrame(benchmark::State& state, bool selected) {
    quorv::ResourceManager resources;
    resources.Load();
    const std::optional<quorv::ResourceView> icons = resources.Get("screenshot_toolbar_icons.json");
    if (!icons) {
        state.SkipWithError("no toolbar icons");
        return;
    }
    lumo::HeadlessWindow window;
    window.onSizeChanged(1920, 1080);
    auto surface = std::make_shared<quorv::NativeImageSurface>(
        Desktop(1920, 1080), false, quorv::BuildImageToolbarModel(icons->text(), true, quorv::FallbackTexts()),
        [](quorv::NativeImageResult) {});
    window.setRootWidget(surface);
    surface->SetHoverCandidates({{300, 200, 1500, 900, 1}, {400, 300, 900, 700, 1}});
    if (selected) {
        surface->SetSelection({400, 300, 1300, 800});
        surface->SelectTool(quorv::ImageTool::Rectangle);
    }
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(1920, 1080);
    if (!target) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    lumo::FrameDamageState damage;
    int x = 0;
    for (auto _ : state) {
        window.dispatchMouseMove(float(600 + x), 500.0f, 0);
        x = (x + 1) % 300;
        window.requestRepaint({});
        benchmark::DoNotOptimize(lumo::renderWindowFrame(window, target.get(), damage, true, "Bench"));
    }
}

// The reference frame: the same capture drawn by its document alone, without any overlay.
class PictureOnly : public lumo::Widget {
public:
    explicit PictureOnly(quorv::PixelImage image) : document_(std::move(image)) {}
    void onPaint(lumo::Canvas* canvas) override {
        if (canvas)
            document_.Paint(*canvas);
    }

private:
    quorv::AnnotationDocument document_;
};

void BM_PictureOnlyFrame(benchmark::State& state) {
    lumo::HeadlessWindow window;
    window.onSizeChanged(1920, 1080);
    window.setRootWidget(std::make_shared<PictureOnly>(Desktop(1920, 1080)));
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(1920, 1080);
    if (!target) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    lumo::FrameDamageState damage;
    for (auto _ : state) {
        window.requestRepaint({});
        benchmark::DoNotOptimize(lumo::renderWindowFrame(window, target.get(), damage, true, "Bench"));
    }
}
BENCHMARK(BM_PictureOnlyFrame)->Unit(benchmark::kMillisecond);

void BM_OverlayFrameHover(benchmark::State& state) {
    OverlayFrame(state, false);
}
BENCHMARK(BM_OverlayFrameHover)->Unit(benchmark::kMillisecond);

void BM_OverlayFrameSelection(benchmark::State& state) {
    OverlayFrame(state, true);
}
BENCHMARK(BM_OverlayFrameSelection)->Unit(benchmark::kMillisecond);

}  // namespace
