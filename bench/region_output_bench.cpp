// A 1920 x 1080 region finished on the screenshot overlay (a 2560 x 1440 desktop), from the surface's
// result to what each output receives: the clipboard's bottom-up opaque DIB rows (written straight from
// the region's words), the bytes of the file the save dialog writes, and the image a pin draws. Each
// iteration finishes the region once and carries the result all the way; the window system's own part
// (placing the clipboard data, writing the file, showing the pin) is the same work on every road and
// stays outside. Each output is measured beside the road it replaced (the *_Bytes cases): the words first
// copied into straight B, G, R, A bytes for the clipboard rows and the encoder, and copied again for the
// pin's picture.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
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
quorv::PixelImage RegionDesktop() {
    quorv::PixelImage desktop{kDesktopWidth, kDesktopHeight,
                              std::vector<std::uint32_t>(std::size_t(kDesktopWidth) * kDesktopHeight)};
    std::uint32_t noise = 12345u;
    for (int y = 0; y < kDesktopHeight; ++y) {
        for (int x = 0; x < kDesktopWidth; ++x) {
            const bool dark = (x / 640 + y / 360) % 2 != 0;
            noise = noise * 1664525u + 1013904223u;
            const bool mark = (y % 24) < 12 && (x % 9) < 6 && (noise >> 28) < 7;
            const std::uint32_t shade = mark && !dark ? (noise >> 24) / 4 : 0;
            const std::uint32_t b = (dark ? 0x37u : 0xF6u) - shade;
            const std::uint32_t g = (dark ? 0x29u : 0xF4u) - shade;
            const std::uint32_t r = (dark ? 0x1Fu : 0xF3u) - shade;
            desktop.pixels[std::size_t(y) * kDesktopWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return desktop;
}

// The road replaced: the words as straight B, G, R, A bytes (a copy), then the DIB rows from those bytes.
std::vector<std::uint8_t> StraightBytes(const quorv::PixelImage& image) {
    std::vector<std::uint8_t> bytes(image.pixels.size() * 4);
    std::uint8_t* out = bytes.data();
    for (const std::uint32_t word : image.pixels) {
        const std::uint32_t straight = quorv::StraightPixel(word);
        std::memcpy(out, &straight, 4);
        out += 4;
    }
    return bytes;
}

void BytesDibRows(const std::vector<std::uint8_t>& bytes, int width, int height, std::uint8_t* out) {
    const std::size_t stride = std::size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = out + std::size_t(height - 1 - y) * stride;
        std::memcpy(row, bytes.data() + std::size_t(y) * stride, stride);
        for (std::size_t i = 3; i < stride; i += 4)
            row[i] = 255;
    }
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
            RegionDesktop(), false,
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

void BM_RegionToClipboard_Bytes(benchmark::State& state) {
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
        const quorv::PixelImage& region = overlay.result->image;
        const std::vector<std::uint8_t> bytes = StraightBytes(region);
        std::vector<std::uint8_t> rows(region.pixels.size() * 4);
        BytesDibRows(bytes, region.width, region.height, rows.data());
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_RegionToClipboard_Bytes)->Unit(benchmark::kMillisecond);

// The file: the save dialog's producer encodes the region's words (on its pool thread).
void RegionToFile(benchmark::State& state, bool viaBytes) {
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
        const quorv::PixelImage& region = overlay.result->image;
        std::vector<std::uint8_t> file;
        if (viaBytes) {
            // The replaced road's straight copy, read by the same encoder.
            const std::vector<std::uint8_t> bytes = StraightBytes(region);
            quorv::PixelImage copy{region.width, region.height, std::vector<std::uint32_t>(region.pixels.size())};
            std::memcpy(copy.pixels.data(), bytes.data(), bytes.size());
            file = quorv::Utils::EncodePng(copy, quorv::NoErrorReports());
        } else {
            file = quorv::Utils::EncodePng(region, quorv::NoErrorReports());
        }
        if (file.empty()) {
            state.SkipWithError("the file could not be encoded");
            return;
        }
        fileBytes = file.size();
    }
    state.counters["file_bytes"] = static_cast<double>(fileBytes);
}

void BM_RegionToFile(benchmark::State& state) {
    RegionToFile(state, false);
}
BENCHMARK(BM_RegionToFile)->Unit(benchmark::kMillisecond);

void BM_RegionToFile_Bytes(benchmark::State& state) {
    RegionToFile(state, true);
}
BENCHMARK(BM_RegionToFile_Bytes)->Unit(benchmark::kMillisecond);

// The pin: the hand-off moves the region's words into the pin, whose picture draws them where they lie.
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
        auto pixels = std::make_shared<const quorv::PixelImage>(std::move(overlay.result->image));
        std::shared_ptr<lumo::Image> image =
            lumo::Image::fromSharedPixels(pixels, pixels->pixels, pixels->width, pixels->height);
        if (!image || image->empty()) {
            state.SkipWithError("the pin's image does not decode");
            return;
        }
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_RegionToPin)->Unit(benchmark::kMillisecond);

// The replaced road: the picture copied the words.
void BM_RegionToPin_Bytes(benchmark::State& state) {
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
        const quorv::PixelImage& region = overlay.result->image;
        std::shared_ptr<lumo::Image> image = lumo::Image::fromPixels(region.pixels, region.width, region.height);
        if (!image || image->empty()) {
            state.SkipWithError("the pin's image does not decode");
            return;
        }
        benchmark::DoNotOptimize(image.get());
    }
}
BENCHMARK(BM_RegionToPin_Bytes)->Unit(benchmark::kMillisecond);

}  // namespace
