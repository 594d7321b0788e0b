// The native build's preview scaling: an area-weighted box filter (each target pixel is the mean of
// the source pixels it covers, partial pixels by their share). Opaque previews: the fourth byte is
// averaged like the colours.

#include <algorithm>
#include <vector>

#include "capture/long_screenshot/long_screenshot_worker.h"

namespace quorv {
namespace {

// For every target index along one axis, the source span [start, end) in source units.
struct BoxSpan {
    double start;
    double end;
};

std::vector<BoxSpan> BoxSpans(int source, int target) {
    std::vector<BoxSpan> spans(static_cast<std::size_t>(target));
    const double step = static_cast<double>(source) / target;
    for (int i = 0; i < target; ++i)
        spans[static_cast<std::size_t>(i)] = {i * step, std::min<double>(source, (i + 1) * step)};
    return spans;
}

}  // namespace

std::optional<Utils::ImageBuffer> ScaleImageToFit(const Utils::ImageBuffer& image, int maxWidth, int maxHeight) {
    const std::optional<PreviewBox> size = FitImageSize(image.width, image.height, maxWidth, maxHeight);
    if (!size || image.pixels.empty() || static_cast<std::int64_t>(image.stride) < image.width * 4ll ||
        image.pixels.size() < static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride))
        return std::nullopt;
    Utils::ImageBuffer out;
    out.width = size->width;
    out.height = size->height;
    out.stride = out.width * 4;
    out.pixels.assign(static_cast<std::size_t>(out.stride) * static_cast<std::size_t>(out.height), 0);
    const std::vector<BoxSpan> columns = BoxSpans(image.width, out.width);
    const std::vector<BoxSpan> rows = BoxSpans(image.height, out.height);
    std::vector<double> sums(static_cast<std::size_t>(out.width) * 4);
    for (int ty = 0; ty < out.height; ++ty) {
        std::fill(sums.begin(), sums.end(), 0.0);
        const BoxSpan rowSpan = rows[static_cast<std::size_t>(ty)];
        for (int sy = static_cast<int>(rowSpan.start); sy < rowSpan.end; ++sy) {
            const double wy = std::min<double>(sy + 1, rowSpan.end) - std::max<double>(sy, rowSpan.start);
            const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(sy) * image.stride;
            for (int tx = 0; tx < out.width; ++tx) {
                const BoxSpan columnSpan = columns[static_cast<std::size_t>(tx)];
                double* sum = sums.data() + static_cast<std::size_t>(tx) * 4;
                for (int sx = static_cast<int>(columnSpan.start); sx < columnSpan.end; ++sx) {
                    const double w =
                        wy * (std::min<double>(sx + 1, columnSpan.end) - std::max<double>(sx, columnSpan.start));
                    const std::uint8_t* pixel = in + static_cast<std::size_t>(sx) * 4;
                    for (int c = 0; c < 4; ++c)
                        sum[c] += w * pixel[c];
                }
            }
        }
        const double area = (rowSpan.end - rowSpan.start);
        std::uint8_t* target = out.pixels.data() + static_cast<std::size_t>(ty) * out.stride;
        for (int tx = 0; tx < out.width; ++tx) {
            const BoxSpan columnSpan = columns[static_cast<std::size_t>(tx)];
            const double weight = area * (columnSpan.end - columnSpan.start);
            for (int c = 0; c < 4; ++c) {
                const double value = sums[static_cast<std::size_t>(tx) * 4 + c] / weight;
                target[tx * 4 + c] = static_cast<std::uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
            }
        }
    }
    return out;
}

}  // namespace quorv
