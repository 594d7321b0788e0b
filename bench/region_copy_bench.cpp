// A 1200 x 700 region copied from the screenshot overlay (a 2560 x 1440 desktop), on the render thread:
// Enter -> the surface's region -> the clipboard's CF_DIB rows written into a block made ready ahead (as
// ClipboardDib takes its prepared block). BM_CopyRegion_FreshMemory is the road replaced, in the same run:
// the region's words went into fresh memory, whose first writes fault every page in (the Windows heap
// maps a block this large afresh and unmaps it when freed, as the sanitizers' allocator does here);
// BM_CopyRegion_PreparedMemory writes them into memory a pool thread had written while the region was
// chosen (made outside the timing, as the pool thread makes it before the copy).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "capture/image/dib_rows.h"
#include "capture/surface/native_image_surface.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/headless_window.h"

namespace region_copy_bench {
namespace {

constexpr int kDesktopWidth = 2560;
constexpr int kDesktopHeight = 1440;
constexpr float kLeft = 300.0f;
constexpr float kTop = 200.0f;
constexpr int kWidth = 1200;
constexpr int kHeight = 700;

quorv::PixelImage Desktop() {
    quorv::PixelImage desktop{kDesktopWidth, kDesktopHeight,
                              std::vector<std::uint32_t>(std::size_t(kDesktopWidth) * kDesktopHeight)};
    for (std::size_t i = 0; i < desktop.pixels.size(); ++i)
        desktop.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return desktop;
}

struct Overlay {
    lumo::HeadlessWindow window;
    std::shared_ptr<quorv::NativeImageSurface> surface;
    std::optional<quorv::NativeImageResult> result;
    // The clipboard block, written once before the timing as the pool thread writes the prepared one.
    std::vector<std::uint8_t> dib = std::vector<std::uint8_t>(std::size_t(kWidth) * kHeight * 4, 1);

    Overlay() {
        window.onSizeChanged(kDesktopWidth, kDesktopHeight);
        surface = std::make_shared<quorv::NativeImageSurface>(
            Desktop(), false, quorv::test::NamedToolbarModel(),
            [this](quorv::NativeImageResult finished) { result = std::move(finished); });
        window.setRootWidget(surface);
        surface->SetSelection({kLeft, kTop, kLeft + kWidth, kTop + kHeight});
    }

    // Enter: the region, then its rows into the clipboard block.
    bool Copy() {
        surface->EncodeResult(quorv::ImageResultKind::Done);
        if (!result || result->image.width != kWidth || result->image.height != kHeight)
            return false;
        quorv::WriteOpaqueDibRows(result->image, dib.data());
        benchmark::DoNotOptimize(dib.data());
        return true;
    }
};

void CopyRegion(benchmark::State& state, bool prepared) {
    Overlay overlay;
    for (auto _ : state) {
        // Outside the timing on both roads: the last region let go (on the UI thread after the copy) and,
        // on the new road, the memory the pool thread makes ready.
        state.PauseTiming();
        overlay.result.reset();
        if (prepared)
            overlay.surface->SetCopyRegionStorage(
                std::vector<std::uint32_t>(std::size_t(kDesktopWidth) * kDesktopHeight));
        state.ResumeTiming();
        if (!overlay.Copy()) {
            state.SkipWithError("no region");
            return;
        }
    }
}

void BM_CopyRegion_FreshMemory(benchmark::State& state) {
    CopyRegion(state, false);
}
BENCHMARK(BM_CopyRegion_FreshMemory)->Unit(benchmark::kMillisecond);

void BM_CopyRegion_PreparedMemory(benchmark::State& state) {
    CopyRegion(state, true);
}
BENCHMARK(BM_CopyRegion_PreparedMemory)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace region_copy_bench
