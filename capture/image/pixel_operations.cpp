// Mosaic and box blur on the premultiplied words of a PixelImage. Each of the four bytes of a word
// is averaged on its own (averages of premultiplied values keep every colour at or below its alpha).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "capture/image/image_buffer.h"

namespace quorv {
namespace {

// Running per-byte sums of 32-bit words.
struct ByteSums {
    std::array<std::uint64_t, 4> sum{};

    void Add(std::uint32_t word, std::uint64_t times = 1) {
        for (int k = 0; k < 4; ++k)
            sum[k] += static_cast<std::uint64_t>((word >> (8 * k)) & 0xFFu) * times;
    }
    void Remove(std::uint32_t word) {
        for (int k = 0; k < 4; ++k)
            sum[k] -= (word >> (8 * k)) & 0xFFu;
    }
    // Each byte (sum + bias) / divisor.
    std::uint32_t Average(std::uint64_t bias, std::uint64_t divisor) const {
        std::uint32_t word = 0;
        for (int k = 0; k < 4; ++k)
            word |= static_cast<std::uint32_t>(((sum[k] + bias) / divisor) & 0xFFu) << (8 * k);
        return word;
    }
};

bool CheckArea(const PixelImage& image, std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t size) {
    return size > 0 && areaWidth > 0 && areaHeight > 0 && image.IsValid();
}

// Window sum of line[clamp(k, 0, length - 1)] for k = -r ... r, computed without visiting each k:
// the first element counts r + 1 times, the last once more for every position beyond the end.
template <typename Read>
ByteSums StartWindow(Read read, std::int64_t length, std::int64_t r) {
    ByteSums sums;
    sums.Add(read(0), static_cast<std::uint64_t>(r) + 1);
    const std::int64_t inside = std::min(r, length - 1);
    for (std::int64_t i = 1; i <= inside; ++i)
        sums.Add(read(i));
    if (r > length - 1)
        sums.Add(read(length - 1), static_cast<std::uint64_t>(r - (length - 1)));
    return sums;
}

}  // namespace

bool PixelImage::Pixelate(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t blockSize) {
    if (!CheckArea(*this, areaWidth, areaHeight, blockSize))
        return false;
    const std::int64_t w = std::min(areaWidth, width);
    const std::int64_t h = std::min(areaHeight, height);
    const std::int64_t b = blockSize;
    const std::size_t rowWords = static_cast<std::size_t>(width);
    for (std::int64_t y0 = 0; y0 < h; y0 += b) {
        const std::int64_t blockHeight = std::min(b, h - y0);
        for (std::int64_t x0 = 0; x0 < w; x0 += b) {
            const std::int64_t blockWidth = std::min(b, w - x0);
            ByteSums sums;
            for (std::int64_t y = y0; y < y0 + blockHeight; ++y) {
                const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * rowWords;
                for (std::int64_t x = x0; x < x0 + blockWidth; ++x)
                    sums.Add(row[x]);
            }
            const std::uint64_t n = static_cast<std::uint64_t>(blockWidth * blockHeight);
            const std::uint32_t average = sums.Average(n / 2, n);
            for (std::int64_t y = y0; y < y0 + blockHeight; ++y) {
                std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * rowWords;
                std::fill(row + x0, row + x0 + blockWidth, average);
            }
        }
    }
    return true;
}

bool PixelImage::BoxBlur(std::int32_t areaWidth, std::int32_t areaHeight, std::int32_t radius) {
    if (!CheckArea(*this, areaWidth, areaHeight, radius))
        return false;
    const std::int64_t imageWidth = width;
    const std::int64_t imageHeight = height;
    const std::int64_t r = std::min<std::int64_t>(radius, std::max(imageWidth, imageHeight));
    const std::uint64_t divisor = static_cast<std::uint64_t>(2 * r + 1);
    const std::uint64_t bias = static_cast<std::uint64_t>(r);
    const std::int64_t w = std::min(areaWidth, width);
    const std::int64_t h = std::min(areaHeight, height);

    // Horizontal pass over every row: the image is read, the temporary copy written.
    std::vector<std::uint32_t> horizontal(pixels);
    for (std::int64_t y = 0; y < imageHeight; ++y) {
        const std::uint32_t* in = pixels.data() + static_cast<std::size_t>(y * imageWidth);
        std::uint32_t* out = horizontal.data() + static_cast<std::size_t>(y * imageWidth);
        ByteSums sums = StartWindow([in](std::int64_t i) { return in[i]; }, imageWidth, r);
        for (std::int64_t x = 0; x < imageWidth; ++x) {
            out[x] = sums.Average(bias, divisor);
            sums.Remove(in[std::max<std::int64_t>(x - r, 0)]);
            sums.Add(in[std::min(x + r + 1, imageWidth - 1)]);
        }
    }

    // Vertical pass over the area's columns, one row at a time with a running sum per column.
    std::vector<ByteSums> columns(static_cast<std::size_t>(w));
    const auto at = [&horizontal, imageWidth](std::int64_t x, std::int64_t y) {
        return horizontal[static_cast<std::size_t>(y * imageWidth + x)];
    };
    for (std::int64_t x = 0; x < w; ++x)
        columns[static_cast<std::size_t>(x)] =
            StartWindow([&at, x](std::int64_t i) { return at(x, i); }, imageHeight, r);
    for (std::int64_t y = 0; y < h; ++y) {
        std::uint32_t* out = pixels.data() + static_cast<std::size_t>(y * imageWidth);
        const std::int64_t leaving = std::max<std::int64_t>(y - r, 0);
        const std::int64_t entering = std::min(y + r + 1, imageHeight - 1);
        for (std::int64_t x = 0; x < w; ++x) {
            ByteSums& sums = columns[static_cast<std::size_t>(x)];
            out[x] = sums.Average(bias, divisor);
            sums.Remove(at(x, leaving));
            sums.Add(at(x, entering));
        }
    }
    return true;
}

}  // namespace quorv
