#include "capture/long_screenshot/long_screenshot_preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quorv {
namespace {

// Blocks are at most 2^11 pixels on a side, so that a block's sum of 8-bit values fits 31 bits (and
// turns into a float in one instruction).
constexpr int kMaxShift = 11;

// The largest k with 2^k at most the reduction max(1, width / box width, height / box height): a
// block is never wider than a preview pixel, and there are at most 4 blocks per preview pixel to read.
int BlockShift(std::int32_t width, std::int32_t height, PreviewBox box) {
    int shift = 0;
    while (shift < kMaxShift) {
        const std::int64_t side = std::int64_t{2} << shift;
        if (side * box.width > width && side * box.height > height)
            break;
        ++shift;
    }
    return shift;
}

std::int32_t BlocksOver(std::int32_t length, int shift) {
    return static_cast<std::int32_t>((std::int64_t{length} + (std::int64_t{1} << shift) - 1) >> shift);
}

// The loops below run over whole rows in runs of a fixed length, which the compiler turns into vector
// instructions at every optimisation level; the rest one by one.
constexpr std::size_t kRun = 16;

// sums[i] += bytes[i] for i below count.
void AddBytes(std::uint32_t* __restrict sums, const std::uint8_t* __restrict bytes, std::size_t count) {
    std::size_t i = 0;
    for (; i + kRun <= count; i += kRun) {
        for (std::size_t k = 0; k < kRun; ++k)
            sums[i + k] += bytes[i + k];
    }
    for (; i < count; ++i)
        sums[i] += bytes[i];
}

// out[i] += weight * sums[i] for i below count.
void AddWeighted(float* __restrict out, const std::uint32_t* __restrict sums, float weight, std::size_t count) {
    std::size_t i = 0;
    for (; i + kRun <= count; i += kRun) {
        for (std::size_t k = 0; k < kRun; ++k)
            out[i + k] += weight * static_cast<float>(static_cast<std::int32_t>(sums[i + k]));
    }
    for (; i < count; ++i)
        out[i] += weight * static_cast<float>(static_cast<std::int32_t>(sums[i]));
}

}  // namespace

std::optional<PreviewBox> FitImageSize(int width, int height, int maxWidth, int maxHeight) {
    if (width <= 0 || height <= 0 || maxWidth <= 0 || maxHeight <= 0)
        return std::nullopt;
    const double scale =
        std::min({1.0, static_cast<double>(maxWidth) / width, static_cast<double>(maxHeight) / height});
    if (!(scale > 0))
        return std::nullopt;
    const auto side = [scale](int length) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(length) * scale)));
    };
    return PreviewBox{side(width), side(height)};
}

void LongScreenshotPreview::Taps::Build(std::int32_t length, int shift, std::int32_t target) {
    // Each preview pixel's span [start, end) and the blocks it covers, first to last.
    const double step = static_cast<double>(length) / target;
    const auto span = [&](std::int32_t t) {
        return std::pair<double, double>(t * step, std::min<double>(length, (t + 1) * step));
    };
    count = 1;
    for (std::int32_t t = 0; t < target; ++t) {
        const auto [start, end] = span(t);
        const std::int64_t firstBlock = static_cast<std::int64_t>(start) >> shift;
        const std::int64_t lastBlock = static_cast<std::int64_t>(std::ceil(end) - 1) >> shift;
        count = std::max<std::int32_t>(count, static_cast<std::int32_t>(lastBlock - firstBlock + 1));
    }
    first.assign(static_cast<std::size_t>(target), 0);
    weights.assign(static_cast<std::size_t>(target) * count, 0.0f);
    for (std::int32_t t = 0; t < target; ++t) {
        const auto [start, end] = span(t);
        const std::int64_t firstBlock = static_cast<std::int64_t>(start) >> shift;
        first[t] = static_cast<std::int32_t>(firstBlock);
        for (std::int64_t b = firstBlock; (b << shift) < end && b - firstBlock < count; ++b) {
            const std::int64_t from = b << shift;
            const std::int64_t to = std::min<std::int64_t>((b + 1) << shift, length);
            const double covered = std::min<double>(to, end) - std::max<double>(from, start);
            if (covered > 0)
                weights[static_cast<std::size_t>(t) * count + static_cast<std::size_t>(b - firstBlock)] =
                    static_cast<float>(covered / (end - start) / static_cast<double>(to - from));
        }
    }
}

void LongScreenshotPreview::Reset() {
    *this = LongScreenshotPreview();
}

const Utils::ImageBuffer* LongScreenshotPreview::Update(const Utils::ImageBuffer& image, std::int32_t firstChangedRow,
                                                        PreviewBox box) {
    const std::optional<PreviewBox> size = FitImageSize(image.width, image.height, box.width, box.height);
    if (!size || static_cast<std::int64_t>(image.stride) < image.width * 4ll ||
        image.pixels.size() < static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride)) {
        Reset();
        return nullptr;
    }
    const int shift = BlockShift(image.width, image.height, box);
    if (shift_ < 0 || shift < shift_ || image.width != width_ || box.width != box_.width || box.height != box_.height) {
        Reset();
        width_ = image.width;
        box_ = box;
        shift_ = shift;
        columns_ = BlocksOver(width_, shift_);
        // Until the blocks grow coarser the image stays below 2 box heights of blocks (and 2 box widths):
        // the sums and the preview then never move while the image grows (a move copies them into
        // fresh pages, which on Windows costs milliseconds).
        sums_.reserve(static_cast<std::size_t>(columns_) * (2 * static_cast<std::size_t>(box.height) + 1) * 4);
        preview_.pixels.reserve(static_cast<std::size_t>(box.width) * static_cast<std::size_t>(box.height) * 4);
    }
    while (shift_ < shift)
        Coarsen();
    const std::int32_t first = std::clamp(firstChangedRow, 0, std::min(height_, image.height));
    SumRows(image, first >> shift_);
    height_ = image.height;
    Resample(*size);
    return &preview_;
}

void LongScreenshotPreview::SumRows(const Utils::ImageBuffer& image, std::int32_t firstBlockRow) {
    blockRows_ = BlocksOver(image.height, shift_);
    const std::size_t rowValues = static_cast<std::size_t>(columns_) * 4;
    sums_.resize(static_cast<std::size_t>(blockRows_) * rowValues);
    const std::int32_t side = std::int32_t{1} << shift_;
    const std::size_t lineBytes = static_cast<std::size_t>(image.width) * 4;
    lineSums_.resize(lineBytes);
    for (std::int32_t blockRow = firstBlockRow; blockRow < blockRows_; ++blockRow) {
        // The block row's lines added byte by byte, then every `side` pixels of that added up.
        std::fill(lineSums_.begin(), lineSums_.end(), 0u);
        const std::int64_t top = std::int64_t{blockRow} << shift_;
        for (std::int64_t y = top; y < std::min<std::int64_t>(top + side, image.height); ++y)
            AddBytes(lineSums_.data(), image.pixels.data() + static_cast<std::size_t>(y) * image.stride, lineBytes);
        const std::uint32_t* in = lineSums_.data();
        std::uint32_t* out = sums_.data() + static_cast<std::size_t>(blockRow) * rowValues;
        for (std::int32_t x = 0; x < image.width; x += side, out += 4) {
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (const std::uint32_t* end = in + static_cast<std::size_t>(std::min(side, image.width - x)) * 4;
                 in < end; in += 4) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += in[c];
            }
            for (int c = 0; c < 4; ++c)
                out[c] = sum[c];
        }
    }
}

void LongScreenshotPreview::Coarsen() {
    // In place: coarse row y goes where row y began or before, after rows 2y and 2y + 1 were read.
    const std::int32_t columns = (columns_ + 1) / 2;
    const std::int32_t blockRows = (blockRows_ + 1) / 2;
    std::vector<std::uint32_t> row(static_cast<std::size_t>(columns) * 4);
    for (std::int32_t y = 0; y < blockRows; ++y) {
        std::fill(row.begin(), row.end(), 0u);
        for (std::int32_t fine = 2 * y; fine < std::min(2 * y + 2, blockRows_); ++fine) {
            const std::uint32_t* in = sums_.data() + static_cast<std::size_t>(fine) * columns_ * 4;
            for (std::int32_t x = 0; x < columns_; ++x) {
                for (int c = 0; c < 4; ++c)
                    row[static_cast<std::size_t>(x / 2) * 4 + c] += in[x * 4 + c];
            }
        }
        std::copy(row.begin(), row.end(), sums_.begin() + static_cast<std::ptrdiff_t>(y) * columns * 4);
    }
    sums_.resize(static_cast<std::size_t>(blockRows) * columns * 4);
    columns_ = columns;
    blockRows_ = blockRows;
    ++shift_;
}

void LongScreenshotPreview::Resample(PreviewBox size) {
    across_.Build(width_, shift_, size.width);
    down_.Build(height_, shift_, size.height);
    const std::size_t rowValues = static_cast<std::size_t>(columns_) * 4;
    // Room for the across taps past the last block (their weights are 0).
    downFolded_.assign(rowValues + static_cast<std::size_t>(across_.count) * 4, 0.0f);
    preview_.width = size.width;
    preview_.height = size.height;
    preview_.stride = size.width * 4;
    preview_.pixels.resize(static_cast<std::size_t>(preview_.stride) * static_cast<std::size_t>(size.height));
    std::uint8_t* out = preview_.pixels.data();
    for (std::int32_t row = 0; row < size.height; ++row) {
        // The block rows under the preview row folded down into one row of blocks, then that folded across.
        std::fill(downFolded_.begin(), downFolded_.begin() + static_cast<std::ptrdiff_t>(rowValues), 0.0f);
        const float* downWeights = down_.weights.data() + static_cast<std::size_t>(row) * down_.count;
        for (std::int32_t j = 0; j < down_.count; ++j) {
            if (downWeights[j] != 0.0f)
                AddWeighted(downFolded_.data(),
                            sums_.data() + static_cast<std::size_t>(down_.first[row] + j) * rowValues,
                            downWeights[j], rowValues);
        }
        for (std::int32_t column = 0; column < size.width; ++column, out += 4) {
            const float* block = downFolded_.data() + static_cast<std::size_t>(across_.first[column]) * 4;
            const float* weights = across_.weights.data() + static_cast<std::size_t>(column) * across_.count;
            float sum[4] = {0.5f, 0.5f, 0.5f, 0.5f};  // rounded to the nearest level below
            for (std::int32_t j = 0; j < across_.count; ++j, block += 4) {
                for (int c = 0; c < 4; ++c)
                    sum[c] += weights[j] * block[c];
            }
            for (int c = 0; c < 3; ++c)
                out[c] = static_cast<std::uint8_t>(std::clamp(static_cast<int>(sum[c]), 0, 255));
            out[3] = 255;
        }
    }
}

}  // namespace quorv
