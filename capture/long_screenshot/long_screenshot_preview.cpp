#include "capture/long_screenshot/long_screenshot_preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace quorv {
namespace {

// Blocks are at most 2^12 pixels on a side, so that a block's sum of 8-bit values fits 32 bits.
constexpr int kMaxShift = 12;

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

// One block's share of one preview pixel along an axis: the part of the pixel's span it covers,
// over the span and over the block's length (its sum counts every pixel of it).
struct BlockShare {
    std::int32_t block;
    std::int32_t target;
    float weight;
};

// The shares of the blocks over `length` pixels in `target` preview pixels, block by block.
void BlockShares(std::int32_t length, int shift, std::int32_t target, std::vector<BlockShare>& shares) {
    shares.clear();
    const double step = static_cast<double>(length) / target;
    for (std::int32_t t = 0; t < target; ++t) {
        const double start = t * step;
        const double end = std::min<double>(length, (t + 1) * step);
        for (std::int64_t b = static_cast<std::int64_t>(start) >> shift; (b << shift) < end; ++b) {
            const std::int64_t first = b << shift;
            const std::int64_t last = std::min<std::int64_t>((b + 1) << shift, length);
            const double covered = std::min<double>(last, end) - std::max<double>(first, start);
            if (covered > 0)
                shares.push_back({static_cast<std::int32_t>(b), t,
                                  static_cast<float>(covered / (end - start) / static_cast<double>(last - first))});
        }
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const BlockShare& a, const BlockShare& b) { return a.block < b.block; });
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
    const std::size_t rowValues = static_cast<std::size_t>(columns_) * 3;
    sums_.resize(static_cast<std::size_t>(blockRows_) * rowValues);
    std::fill(sums_.begin() + static_cast<std::ptrdiff_t>(static_cast<std::size_t>(firstBlockRow) * rowValues),
              sums_.end(), 0u);
    const std::int32_t side = std::int32_t{1} << shift_;
    for (std::int64_t y = std::int64_t{firstBlockRow} << shift_; y < image.height; ++y) {
        const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.stride;
        std::uint32_t* out = sums_.data() + static_cast<std::size_t>(y >> shift_) * rowValues;
        for (std::int32_t x = 0; x < image.width; x += side, out += 3) {
            std::uint32_t b = 0;
            std::uint32_t g = 0;
            std::uint32_t r = 0;
            for (const std::uint8_t* end = in + static_cast<std::size_t>(std::min(side, image.width - x)) * 4; in < end;
                 in += 4) {
                b += in[0];
                g += in[1];
                r += in[2];
            }
            out[0] += b;
            out[1] += g;
            out[2] += r;
        }
    }
}

void LongScreenshotPreview::Coarsen() {
    const std::int32_t columns = (columns_ + 1) / 2;
    const std::int32_t blockRows = (blockRows_ + 1) / 2;
    std::vector<std::uint32_t> sums(static_cast<std::size_t>(columns) * blockRows * 3, 0u);
    for (std::int32_t y = 0; y < blockRows_; ++y) {
        const std::uint32_t* in = sums_.data() + static_cast<std::size_t>(y) * columns_ * 3;
        std::uint32_t* out = sums.data() + static_cast<std::size_t>(y / 2) * columns * 3;
        for (std::int32_t x = 0; x < columns_; ++x) {
            for (int c = 0; c < 3; ++c)
                out[(x / 2) * 3 + c] += in[x * 3 + c];
        }
    }
    sums_ = std::move(sums);
    columns_ = columns;
    blockRows_ = blockRows;
    ++shift_;
}

void LongScreenshotPreview::Resample(PreviewBox size) {
    std::vector<BlockShare> across;
    std::vector<BlockShare> down;
    BlockShares(width_, shift_, size.width, across);
    BlockShares(height_, shift_, size.height, down);
    const std::size_t targetRow = static_cast<std::size_t>(size.width) * 3;
    folded_.resize(targetRow);
    accumulated_.assign(targetRow * static_cast<std::size_t>(size.height), 0.0f);
    for (std::size_t d = 0; d < down.size();) {
        // One block row folded across, then added to each preview row it shares.
        const std::int32_t blockRow = down[d].block;
        std::fill(folded_.begin(), folded_.end(), 0.0f);
        const std::uint32_t* sums = sums_.data() + static_cast<std::size_t>(blockRow) * columns_ * 3;
        for (const BlockShare& share : across) {
            const std::uint32_t* block = sums + static_cast<std::size_t>(share.block) * 3;
            float* sum = folded_.data() + static_cast<std::size_t>(share.target) * 3;
            for (int c = 0; c < 3; ++c)
                sum[c] += share.weight * static_cast<float>(block[c]);
        }
        for (; d < down.size() && down[d].block == blockRow; ++d) {
            float* target = accumulated_.data() + static_cast<std::size_t>(down[d].target) * targetRow;
            for (std::size_t i = 0; i < targetRow; ++i)
                target[i] += down[d].weight * folded_[i];
        }
    }
    preview_.width = size.width;
    preview_.height = size.height;
    preview_.stride = size.width * 4;
    preview_.pixels.resize(static_cast<std::size_t>(preview_.stride) * static_cast<std::size_t>(size.height));
    std::uint8_t* out = preview_.pixels.data();
    for (std::size_t i = 0; i < accumulated_.size(); i += 3, out += 4) {
        for (int c = 0; c < 3; ++c)
            out[c] = static_cast<std::uint8_t>(std::clamp(accumulated_[i + c] + 0.5f, 0.0f, 255.0f));
        out[3] = 255;
    }
}

}  // namespace quorv
