// A 1920 x 1080 region finished on the screenshot overlay (a 2560 x 1440 desktop), from the surface's
// result to what each output receives: the clipboard's bottom-up opaque DIB rows (written straight from
// the region's words), the bytes of the file the save dialog writes, and the image a pin draws. Each iteration finishes the region once and carries
// the result all the way; the window system's own part (placing the clipboard data, writing the file,
// showing the pin) is the same work on every road and stays outside.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "capture/image/dib_rows.h"
#include "capture/image/image_codecs.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/surface/native_image_surface.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/image.h"

namespace {

constexpr int kDesktopWidth = 2560;
constexpr int kDesktopHeight = 1440;
constexpr float kRegionLeft = 200.0f;
constexpr float kRegionTop = 150.0f;
constexpr float kRegionWidth = 1920.0f;
constexpr float kRegionHeight = 1080.0f;

// Flat panels crossed by lines of small dark marks, like windows holding text.
quorv::Utils::ImageBuffer RegionDesktop() {
    quorv::Utils::ImageBuffer desktop;
    desktop.width = kDesktopWidth;
    desktop.height = kDesktopHeight;
    desktop.stride = kDesktopWidth * 4;
    desktop.pixels.resize(std::size_t(desktop.stride) * kDesktopHeight);
    std::uint32_t noise = 12345u;
    for (int y = 0; y < kDesktopHeight; ++y) {
        for (int x = 0; x < kDesktopWidth; ++x) {
            std::uint8_t* pixel = desktop.pixels.data() + std::size_t(y) * desktop.stride + std::size_t(x) * 4;
            const bool dark = (x / 640 + y / 360) % 2 != 0;
            noise = noise * 1664525u + 1013904223u;
            const bool mark = (y % 24) < 12 && (x % 9) < 6 && (noise >> 28) < 7;
            const std::uint8_t shade = mark ? static_cast<std::uint8_t>(noise >> 24) / 4 : 0;
            pixel[0] = static_cast<std::uint8_t>((dark ? 0x37 : 0xF6) - (dark ? 0 : shade));
            pixel[1] = static_cast<std::uint8_t>((dark ? 0x29 : 0xF4) - (dark ? 0 : shade));
            pixel[2] = static_cast<std::uint8_t>((dark ? 0x1F : 0xF3) - (dark ? 0 : shade));
            pixel[3] = 0;
        }
    }
    return desktop;
}

// The overlay over the captured desktop with the region selected, and the last result it finished.
struct FinishedRegion {
    lumo::HeadlessWindow window;
    std::shared_ptr<quorv::NativeImageSurface> surface;
    std::optional<quorv::NativeImageResult> result;

    bool Make() {
        quorv::ResourceManager resources;
        resources.Load();
        const std::optional<quorv::ResourceView> icons = resources.Get("screenshot_toolbar_icons.json");
        if (!icons)
            return false;
        window.onSizeChanged(kDesktopWidth, kDesktopHeight);
        surface = std::make_shared<quorv::NativeImageSurface>(
            quorv::OpaqueDesktopImage(RegionDesktop()), false,
            quorv::BuildImageToolbarModel(icons->text(), false, quorv::FallbackTexts()),
            [this](quorv::NativeImageResult finished) { result = std::move(finished); });
        window.setRootWidget(surface);
        surface->SetSelection({kRegionLeft, kRegionTop, kRegionLeft + kRegionWidth, kRegionTop + kRegionHeight});
        return surface->HasSelection();
    }

    bool Finish(quorv::ImageResultKind kind) {
        result.reset();
        surface->EncodeResult(kind);
        return result && result->kind == kind;
    }
};

// The result's words as the bytes the clipboard and the file encoder read.
std::optional<quorv::Utils::ImageBuffer> ResultPixels(const quorv::NativeImageResult& result) {
    if (!result.image.IsValid())
        return std::nullopt;
    return quorv::StraightBgraImage(result.image);
}

void BM_RegionToClipboard(benchmark::State& state) {
    FinishedRegion overlay;
    if (!overlay.Make()) {
        state.SkipWithError("no overlay");
        return;
    }
    for (auto _ : state) {
        if (!overlay.Finish(quorv::ImageResultKind::Done)) {
            state.SkipWithError("no result");
            return;
        }
        // The clipboard's CF_DIB rows, written from the region's words as the render thread writes them.
        const quorv::PixelImage& region = overlay.result->image;
        std::vector<std::uint8_t> rows(region.pixels.size() * 4);
        quorv::WriteOpaqueDibRows(region, rows.data());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RegionToClipboard)->Unit(benchmark::kMillisecond);

void BM_RegionToFile(benchmark::State& state) {
    FinishedRegion overlay;
    if (!overlay.Make()) {
        state.SkipWithError("no overlay");
        return;
    }
    std::size_t fileBytes = 0;
    for (auto _ : state) {
        if (!overlay.Finish(quorv::ImageResultKind::File)) {
            state.SkipWithError("no result");
            return;
        }
        const std::optional<quorv::Utils::ImageBuffer> pixels = ResultPixels(*overlay.result);
        if (!pixels) {
            state.SkipWithError("the result does not decode");
            return;
        }
        // The save dialog's producer, on its pool thread.
        const std::vector<std::uint8_t> file = quorv::Utils::EncodePng(*pixels, quorv::NoErrorReports());
        if (file.empty()) {
            state.SkipWithError("the file could not be encoded");
            return;
        }
        fileBytes = file.size();
    }
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}
BENCHMARK(BM_RegionToFile)->Unit(benchmark::kMillisecond);

void BM_RegionToPin(benchmark::State& state) {
    FinishedRegion overlay;
    if (!overlay.Make()) {
        state.SkipWithError("no overlay");
        return;
    }
    for (auto _ : state) {
        if (!overlay.Finish(quorv::ImageResultKind::Pin)) {
            state.SkipWithError("no result");
            return;
        }
        // The pin hand-off gives the pin the region's words; the pin draws them as they are.
        const quorv::PixelImage& region = overlay.result->image;
        std::shared_ptr<lumo::Image> image = lumo::Image::fromPixels(region.pixels, region.width, region.height);
        if (!image || image->empty()) {
            state.SkipWithError("the pin's image does not decode");
            return;
        }
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_RegionToPin)->Unit(benchmark::kMillisecond);

}  // namespace
