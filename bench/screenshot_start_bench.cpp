// The screenshot overlay's start path without a window, on a 3840 x 2160 desktop: the captured BGRA rows
// become the surface's opaque image, the image surface is built with its toolbar, and its first frame is
// painted into an offscreen surface of the desktop's size by the frame function toolkit windows use, over
// the transparent background of the overlay's window. The reference is a plain copy of the same bytes, the
// least any start can cost. Both allocate desktop-sized buffers: over many iterations the heap hands back
// memory already touched, while the first iteration after the set-up (--benchmark_min_time=0.001
// --benchmark_repetitions=N) pays for fresh pages as a start in a long-running process may.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "app/i18n/window_texts.h"
#include "app/resources/resource_manager.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "capture/surface/native_image_surface.h"
#include "capture/surface/toolbar_test_model.h"
#include "lumo/core/headless_window.h"
#include "lumo/platform/frame_renderer.h"
#include "lumo/platform/surface.h"

namespace {

constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 2160;

// Flat areas with a few edges, like a desktop (as the capture gives it: opaque words).
quorv::PixelImage CapturedDesktop() {
    quorv::PixelImage desktop{kScreenWidth, kScreenHeight,
                              std::vector<std::uint32_t>(std::size_t(kScreenWidth) * kScreenHeight)};
    for (int y = 0; y < kScreenHeight; ++y) {
        for (int x = 0; x < kScreenWidth; ++x) {
            const bool dark = (x / 600 + y / 400) % 2 != 0;
            desktop.pixels[std::size_t(y) * kScreenWidth + x] = dark ? 0xFF1F2937u : 0xFFF3F4F6u;
        }
    }
    return desktop;
}

void BM_ScreenshotStartPath(benchmark::State& state) {
    quorv::ResourceManager resources;
    resources.Load();
    const std::optional<quorv::ResourceView> icons = resources.Get("screenshot_toolbar_icons.json");
    if (!icons) {
        state.SkipWithError("no toolbar icons");
        return;
    }
    const quorv::PixelImage desktop = CapturedDesktop();
    std::unique_ptr<lumo::Surface> target = lumo::Surface::createOffscreen(kScreenWidth, kScreenHeight);
    if (!target) {
        state.SkipWithError("no offscreen surface");
        return;
    }
    // Where the time goes, as counters (ms per start): the capture's words, the surface built and laid
    // out, the first frame, and letting it all go.
    using Clock = std::chrono::steady_clock;
    Clock::duration copy{}, build{}, frame{}, teardown{};
    for (auto _ : state) {
        const Clock::time_point copying = Clock::now();
        quorv::PixelImage captured(desktop);
        const Clock::time_point building = Clock::now();
        Clock::time_point painting, painted;
        {
            lumo::HeadlessWindow window;
            window.options.background = {0, 0, 0, 0};  // as the overlay's popup window has it
            window.onSizeChanged(kScreenWidth, kScreenHeight);
            auto surface = std::make_shared<quorv::NativeImageSurface>(
                std::move(captured), false, quorv::BuildImageToolbarModel(icons->text(), false, quorv::FallbackTexts()),
                [](quorv::NativeImageResult) {});
            window.setRootWidget(surface);
            surface->SetHoverCandidates({{300, 200, 1500, 900, 1}, {400, 300, 900, 700, 1}});
            surface->HoverAt({1000.0f, 600.0f});
            lumo::FrameDamageState damage;
            painting = Clock::now();
            const lumo::FrameOutcome outcome = lumo::renderWindowFrame(window, target.get(), damage, false, "Bench");
            painted = Clock::now();
            if (!outcome.ok) {
                state.SkipWithError("the first frame was not painted");
                return;
            }
        }
        const Clock::time_point done = Clock::now();
        copy += building - copying;
        build += painting - building;
        frame += painted - painting;
        teardown += done - painted;
    }
    const auto perStart = [&](Clock::duration total) {
        return std::chrono::duration<double, std::milli>(total).count() /
               double(std::max<std::int64_t>(state.iterations(), 1));
    };
    state.counters["copy_ms"] = perStart(copy);
    state.counters["build_ms"] = perStart(build);
    state.counters["frame_ms"] = perStart(frame);
    state.counters["teardown_ms"] = perStart(teardown);
}
BENCHMARK(BM_ScreenshotStartPath)->Unit(benchmark::kMillisecond);

void BM_PlainDesktopCopy(benchmark::State& state) {
    const quorv::PixelImage desktop = CapturedDesktop();
    for (auto _ : state) {
        std::vector<std::uint32_t> copy(std::size_t(kScreenWidth) * kScreenHeight);
        std::memcpy(copy.data(), desktop.pixels.data(), desktop.pixels.size() * 4);
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainDesktopCopy)->Unit(benchmark::kMillisecond);

// The overlay's surface made from the captured desktop (outside the timing: the capture's own words, fresh
// as each capture's are). BM_OverlaySurface_DesktopCopied is the road replaced, in the same run: the
// controller kept the capture for the colour picker and the surface took a copy of it (fresh pages of
// a desktop's size); BM_OverlaySurface_DesktopShared hands the surface the captured words and the
// controller reads them through the document.
void OverlaySurface(benchmark::State& state, bool shared) {
    for (auto _ : state) {
        state.PauseTiming();
        quorv::PixelImage captured = CapturedDesktop();
        std::shared_ptr<quorv::NativeImageSurface> surface;
        state.ResumeTiming();
        quorv::PixelImage kept;
        if (shared) {
            surface = std::make_shared<quorv::NativeImageSurface>(
                std::move(captured), false, quorv::test::NamedToolbarModel(), [](quorv::NativeImageResult) {});
            benchmark::DoNotOptimize(surface->Document().SharedPixels().get());
        } else {
            kept = std::move(captured);
            surface = std::make_shared<quorv::NativeImageSurface>(
                quorv::PixelImage(kept), false, quorv::test::NamedToolbarModel(), [](quorv::NativeImageResult) {});
        }
        state.PauseTiming();
        surface.reset();
        kept = {};
        state.ResumeTiming();
    }
}

void BM_OverlaySurface_DesktopCopied(benchmark::State& state) {
    OverlaySurface(state, false);
}
BENCHMARK(BM_OverlaySurface_DesktopCopied)->Unit(benchmark::kMillisecond);

void BM_OverlaySurface_DesktopShared(benchmark::State& state) {
    OverlaySurface(state, true);
}
BENCHMARK(BM_OverlaySurface_DesktopShared)->Unit(benchmark::kMillisecond);

}  // namespace
