// The long screenshot's frame job (stitching a frame, then the live preview) against stitching alone, in
// turns in one run over the same 1920 x 1080 captures of a page of numbered text lines or of random
// texture, scrolled by 3 to 16 lines of 18 rows (24 frames after the first). Also in the same run: the
// preview made from scratch per frame, the whole stitched image scaled into the box (ScaleImageToFit)
// and encoded, as the frame job made it before it kept its preview; and the preview's hand-off to the
// panel, as pixels (the words the panel's image is made of) against the PNG it was handed as before
// (encoded by the job, decoded by the panel). Counters, per frame: job_ms, stitch_ms, preview_ms
// (job_ms - stitch_ms), of which update_ms (bringing the kept preview up to date) and handoff_ms (its
// pixels), scratch_preview_ms, job_to_stitch; panel_pixels_ms (the panel's image from the pixels),
// and the PNG hand-off's encode_ms and panel_decode_ms.

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "app/telemetry/error_reports.h"
#include "capture/image/image_codecs.h"
#include "capture/long_screenshot/long_screenshot_stitcher.h"
#include "capture/long_screenshot/long_screenshot_worker.h"
#include "capture/screenshot/screenshot_decisions.h"
#include "lumo/platform/image.h"
#include "tests/capture/synthetic_page.h"

namespace {

using quorv::Utils::ImageBuffer;

constexpr std::int32_t kPreviewBenchWidth = 1920;
constexpr std::int32_t kPreviewBenchRegion = 1080;
constexpr int kPreviewBenchFrames = 24;
constexpr quorv::PreviewBox kPreviewBenchBox{220, 320};

struct PreviewBenchCaptures {
    std::vector<ImageBuffer> frames;  // frames[0] starts the capture
};

PreviewBenchCaptures BuildPreviewBenchCaptures(bool textured) {
    quorv::testing::PageRandom random(92);
    std::vector<std::int32_t> tops{0};
    for (int i = 0; i < kPreviewBenchFrames; ++i)  // whole lines of 18 rows, as an editor scrolls
        tops.push_back(tops.back() + 18 * (3 + static_cast<std::int32_t>(random.Next() % 14)));
    const std::int32_t height = tops.back() + kPreviewBenchRegion;
    const quorv::testing::SyntheticPage page =
        textured ? quorv::testing::SyntheticPage::Textured(kPreviewBenchWidth, height, 17)
                 : quorv::testing::NumberedLinesPage(kPreviewBenchWidth, (height + 17) / 18, 18);
    PreviewBenchCaptures built;
    for (std::int32_t top : tops)
        built.frames.push_back(page.Capture(top, kPreviewBenchRegion));
    return built;
}

// Numbered text lines (page 0) or random texture (page 1, the PNG encoder's worst case).
const PreviewBenchCaptures& PreviewCaptures(int page) {
    static const PreviewBenchCaptures lines = BuildPreviewBenchCaptures(false);
    static const PreviewBenchCaptures texture = BuildPreviewBenchCaptures(true);
    return page == 0 ? lines : texture;
}

double MsSince(std::chrono::steady_clock::time_point begin) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begin).count();
}

void BM_FrameJobAgainstStitching(benchmark::State& state) {
    const std::vector<ImageBuffer>& frames = PreviewCaptures(static_cast<int>(state.range(0))).frames;
    double jobMs = 0;
    double stitchMs = 0;
    double scratchMs = 0;
    double updateMs = 0;
    double encodeMs = 0;
    double handoffMs = 0;
    double pixelsMs = 0;
    double decodeMs = 0;
    std::int64_t previews = 0;
    {
        // One capture before timing, so that every stitcher timed writes into memory its predecessor
        // left (the first capture of a process writes into fresh pages; see the stitch bench).
        quorv::LongScreenshotStitcher warm(frames[0]);
        for (std::size_t i = 1; i < frames.size(); ++i)
            warm.AddFrame(frames[i]);
    }
    for (auto _ : state) {
        // The frame jobs, as a capture runs them (the start job is not timed).
        quorv::LongScreenshotJobTarget target{std::make_shared<quorv::LongScreenshotWorkerState>(), 1,
                                              quorv::LongScreenshotAnswer()};
        quorv::RunStartJob(target, frames[0], kPreviewBenchBox);
        for (std::size_t i = 1; i < frames.size(); ++i) {
            const auto begin = std::chrono::steady_clock::now();
            const auto result = quorv::RunFrameJob(target, frames[i], kPreviewBenchBox);
            jobMs += MsSince(begin);
            previews += result->preview.pixels.empty() ? 0 : 1;
        }
        target.state->stitcher.reset();
        // Stitching alone.
        {
            quorv::LongScreenshotStitcher stitcher(frames[0]);
            for (std::size_t i = 1; i < frames.size(); ++i) {
                const auto begin = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(stitcher.AddFrame(frames[i]));
                stitchMs += MsSince(begin);
            }
        }
        {
            // The kept preview's update and its hand-off apart (as pixels, and as the PNG it was), then the preview from scratch, after each frame.
            quorv::LongScreenshotStitcher again(frames[0]);
            quorv::LongScreenshotPreview kept;
            for (std::size_t i = 1; i < frames.size(); ++i) {
                again.AddFrame(frames[i]);
                auto begin = std::chrono::steady_clock::now();
                const ImageBuffer* preview = kept.Update(again.Image(), again.FirstChangedRow(), kPreviewBenchBox);
                updateMs += MsSince(begin);
                begin = std::chrono::steady_clock::now();
                const quorv::PixelImage pixels = quorv::OpaqueDesktopImage(*preview);
                handoffMs += MsSince(begin);
                begin = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(lumo::Image::fromPixels(pixels.pixels, pixels.width, pixels.height));
                pixelsMs += MsSince(begin);
                begin = std::chrono::steady_clock::now();
                const std::vector<std::uint8_t> png = quorv::Utils::EncodePng(pixels, quorv::NoErrorReports());
                encodeMs += MsSince(begin);
                begin = std::chrono::steady_clock::now();
                benchmark::DoNotOptimize(lumo::Image::fromData(png.data(), png.size()));
                decodeMs += MsSince(begin);
                begin = std::chrono::steady_clock::now();
                const auto scaled =
                    quorv::ScaleImageToFit(again.Image(), kPreviewBenchBox.width, kPreviewBenchBox.height);
                benchmark::DoNotOptimize(
                    quorv::Utils::EncodePng(quorv::OpaqueDesktopImage(*scaled), quorv::NoErrorReports()));
                scratchMs += MsSince(begin);
            }
        }
    }
    const double count = static_cast<double>(state.iterations()) * static_cast<double>(frames.size() - 1);
    state.counters["job_ms"] = jobMs / count;
    state.counters["stitch_ms"] = stitchMs / count;
    state.counters["preview_ms"] = (jobMs - stitchMs) / count;
    state.counters["update_ms"] = updateMs / count;
    state.counters["handoff_ms"] = handoffMs / count;
    state.counters["panel_pixels_ms"] = pixelsMs / count;
    state.counters["encode_ms"] = encodeMs / count;
    state.counters["panel_decode_ms"] = decodeMs / count;
    state.counters["scratch_preview_ms"] = scratchMs / count;
    state.counters["job_to_stitch"] = stitchMs > 0 ? jobMs / stitchMs : 0;
    state.counters["previews"] = static_cast<double>(previews) / count;
}

BENCHMARK(BM_FrameJobAgainstStitching)
    ->ArgName("page_lines0_textured1")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

}  // namespace
