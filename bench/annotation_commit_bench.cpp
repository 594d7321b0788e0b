// Committing an annotation on a 3840 x 2160 image: the document draws the image and the rectangle into
// an offscreen surface, reads the pixels back and keeps the previous pixels as an undo snapshot. The
// reference is one plain copy of the same pixel vector, the least a snapshot costs; the ratio of the
// two times is the figure to read.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "capture/surface/annotation_document.h"

namespace {

constexpr std::int32_t kAnnotationWidth = 3840;
constexpr std::int32_t kAnnotationHeight = 2160;

quorv::PixelImage Picture() {
    quorv::PixelImage image{kAnnotationWidth, kAnnotationHeight,
                            std::vector<std::uint32_t>(std::size_t(kAnnotationWidth) * kAnnotationHeight)};
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 2654435761u >> 8);
    return image;
}

void BM_CommitRectangle(benchmark::State& state) {
    quorv::AnnotationDocument doc(Picture());
    float offset = 0.0f;
    for (auto _ : state) {
        quorv::AnnotationShape shape;
        shape.kind = quorv::ImageTool::Rectangle;
        shape.points = {{100.0f + offset, 100.0f}};
        doc.BeginShape(std::move(shape));
        doc.UpdateShape({900.0f + offset, 700.0f}, false);
        doc.CommitShape();
        offset = offset > 1000.0f ? 0.0f : offset + 7.0f;
        benchmark::DoNotOptimize(doc.Pixels().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CommitRectangle)->Unit(benchmark::kMillisecond);

void BM_CopyPixelVector(benchmark::State& state) {
    const quorv::PixelImage image = Picture();
    for (auto _ : state) {
        std::vector<std::uint32_t> copy = image.pixels;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CopyPixelVector)->Unit(benchmark::kMillisecond);

}  // namespace
