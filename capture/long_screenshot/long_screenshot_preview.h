#pragma once
// The live preview of a growing long screenshot, kept up to date by reading only the rows a frame
// wrote. The image is summed in square blocks of 2^k pixels (k the largest with 2^k at most the
// preview's reduction, so a block is never wider than a preview pixel); when the image has grown
// enough for a coarser block, four blocks are added into one. The preview is the area-weighted
// mean of the blocks under each preview pixel, a block counting as evenly coloured. Rebuilding the
// sums from the whole image gives the same integers, so a preview kept up to date equals one built
// from scratch. Opaque: the fourth byte of every preview pixel is 255. Used by one thread at a time.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv {

// A preview's bounds in physical pixels.
struct PreviewBox {
    int width = 0;
    int height = 0;
};

// The size of an image of width x height scaled down to fit the box, keeping its aspect and never
// enlarged; at least 1 x 1. Nothing for an image or a box with a side below 1.
std::optional<PreviewBox> FitImageSize(int width, int height, int maxWidth, int maxHeight);

class LongScreenshotPreview {
public:
    // The image scaled to FitImageSize(width, height, box) after its rows from firstChangedRow on
    // were appended or rewritten (the rows above are as at the last call), valid until the next
    // call. A new width or box, or the first call, sums the whole image. Null for an image without
    // its pixels or a box or image side below 1 (everything kept is then let go).
    const Utils::ImageBuffer* Update(const Utils::ImageBuffer& image, std::int32_t firstChangedRow, PreviewBox box);

private:
    // Each preview pixel's blocks along an axis: `count` taps per pixel from its first block on, each
    // weighing a block by the part of the pixel's span it covers, over the span and over the block's
    // length (its sum counts every pixel of it); taps past the pixel's last block weigh 0.
    struct Taps {
        std::int32_t count = 1;
        std::vector<std::int32_t> first;  // per preview pixel
        std::vector<float> weights;       // count per preview pixel
        void Build(std::int32_t length, int shift, std::int32_t target);
    };

    void Reset();
    // Sums the image's rows from block row `firstBlockRow` down into the blocks.
    void SumRows(const Utils::ImageBuffer& image, std::int32_t firstBlockRow);
    // Adds every 2 x 2 blocks into one block of twice the side.
    void Coarsen();
    // The preview of that size from the blocks, into preview_: preview row by preview row, the block rows
    // under it folded down into one row of blocks, then that row folded across.
    void Resample(PreviewBox size);

    std::int32_t width_ = 0;
    std::int32_t height_ = 0;  // rows summed
    PreviewBox box_;
    int shift_ = -1;  // log2 of the block side; -1 before the first sums
    std::int32_t columns_ = 0;
    std::int32_t blockRows_ = 0;
    std::vector<std::uint32_t> sums_;  // B, G, R and fourth-byte sums per block, row by row
    // Reused from call to call: a fresh buffer per frame costs a page fault per 4 KiB written.
    std::vector<std::uint32_t> lineSums_;  // one block row's lines added, byte by byte
    std::vector<float> downFolded_;        // one preview row's block rows folded down, block by block
    Taps across_;
    Taps down_;
    Utils::ImageBuffer preview_;
};

}  // namespace quorv
