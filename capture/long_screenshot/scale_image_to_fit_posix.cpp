// The native build's preview scaling: an area-weighted box filter (each target pixel is the mean of
// the source pixels it covers, partial pixels by their share). Opaque previews: the fourth byte is
// averaged like the colours. Each source row is folded into the target row it belongs to (a source
// row on a boundary into both), through per-column weights computed once.

#include <algorithm>
#include <vector>

#include "capture/long_screenshot/long_screenshot_worker.h"

namespace quorv {
namespace {

// One source pixel's share of one target pixel along an axis.
struct BoxShare {
    int source;
    int target;
    float weight;  // the covered part of the source pixel, over the target pixel's span
};

// The shares of every source index, in source order.
std::vector<BoxShare> BoxShares(int source, int target) {
    std::vector<BoxShare> shares;
    shares.reserve(static_cast<std::size_t>(source) + static_cast<std::size_t>(target));
    const double step = static_cast<double>(source) / target;
    for (int t = 0; t < target; ++t) {
        const double start = t * step;
        const double end = std::min<double>(source, (t + 1) * step);
        for (int s = static_cast<int>(start); s < end; ++s) {
            const double covered = std::min<double>(s + 1, end) - std::max<double>(s, start);
            if (covered > 0)
                shares.push_back({s, t, static_cast<float>(covered / (end - start))});
        }
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const BoxShare& a, const BoxShare& b) { return a.source < b.source; });
    return shares;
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
    const std::vector<BoxShare> columns = BoxShares(image.width, out.width);
    const std::vector<BoxShare> rows = BoxShares(image.height, out.height);
    std::vector<float> sums(static_cast<std::size_t>(out.width) * out.height * 4, 0.0f);
    std::vector<float> folded(static_cast<std::size_t>(out.width) * 4);
    std::size_t r = 0;
    while (r < rows.size()) {
        // One source row folded across, then added to each target row it shares.
        const int sy = rows[r].source;
        std::fill(folded.begin(), folded.end(), 0.0f);
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(sy) * image.stride;
        for (const BoxShare& column : columns) {
            const std::uint8_t* pixel = in + static_cast<std::size_t>(column.source) * 4;
            float* sum = folded.data() + static_cast<std::size_t>(column.target) * 4;
            for (int c = 0; c < 4; ++c)
                sum[c] += column.weight * pixel[c];
        }
        for (; r < rows.size() && rows[r].source == sy; ++r) {
            float* target = sums.data() + static_cast<std::size_t>(rows[r].target) * out.width * 4;
            for (std::size_t i = 0; i < folded.size(); ++i)
                target[i] += rows[r].weight * folded[i];
        }
    }
    out.pixels.resize(sums.size());
    for (std::size_t i = 0; i < sums.size(); ++i)
        out.pixels[i] = static_cast<std::uint8_t>(std::clamp(sums[i] + 0.5f, 0.0f, 255.0f));
    return out;
}

}  // namespace quorv
