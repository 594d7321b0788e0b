#pragma once
// Synthetic scrolling pages for the long-screenshot tests and benchmark: a tall textured page and
// captures of a fixed-height region of it at given scroll positions.

#include <algorithm>
#include <cstdint>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv::testing {

// Small deterministic generator (xorshift).
class PageRandom {
public:
    explicit PageRandom(std::uint32_t seed) : state_(seed == 0 ? 1u : seed) {}
    std::uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }

private:
    std::uint32_t state_;
};

struct SyntheticPage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> pixels;  // B, G, R, A, packed rows

    // A page of random colours in 0 ... maxLevel. With a period, row y repeats row y % period
    // (a table of identical rows).
    static SyntheticPage Textured(std::int32_t width, std::int32_t height, std::uint32_t seed = 7,
                                  std::int32_t period = 0, std::uint8_t maxLevel = 255) {
        SyntheticPage page;
        page.width = width;
        page.height = height;
        page.pixels.resize(static_cast<std::size_t>(width) * height * 4);
        PageRandom random(seed);
        const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
        for (std::int32_t y = 0; y < height; ++y) {
            std::uint8_t* row = page.pixels.data() + rowBytes * y;
            if (period > 0 && y >= period) {
                std::copy_n(page.pixels.data() + rowBytes * (y % period), rowBytes, row);
                continue;
            }
            for (std::size_t i = 0; i < rowBytes; ++i)
                row[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random.Next() % (maxLevel + 1u));
        }
        return page;
    }

    // Rows top ... top + rows - 1 as a capture (stride width * 4 plus extraStride bytes).
    Utils::ImageBuffer Capture(std::int32_t top, std::int32_t rows, std::int32_t extraStride = 0) const {
        Utils::ImageBuffer frame;
        frame.width = width;
        frame.height = rows;
        frame.stride = width * 4 + extraStride;
        frame.pixels.assign(static_cast<std::size_t>(frame.stride) * rows, 0xEE);
        for (std::int32_t y = 0; y < rows; ++y)
            std::copy_n(pixels.data() + static_cast<std::size_t>(width) * 4 * (top + y),
                        static_cast<std::size_t>(width) * 4,
                        frame.pixels.data() + static_cast<std::size_t>(frame.stride) * y);
        return frame;
    }
};

// Adds a random value in -amount ... amount to every colour byte (as screens differ between
// captures), clamped to 0 ... 255.
inline void AddNoise(Utils::ImageBuffer& frame, int amount, std::uint32_t seed) {
    PageRandom random(seed);
    for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
        if (i % 4 == 3)
            continue;
        const int delta = static_cast<int>(random.Next() % (2u * amount + 1)) - amount;
        frame.pixels[i] = static_cast<std::uint8_t>(std::clamp(frame.pixels[i] + delta, 0, 255));
    }
}

// An image of one colour.
inline Utils::ImageBuffer UniformImage(std::int32_t width, std::int32_t height, std::uint32_t bgra) {
    Utils::ImageBuffer image;
    image.width = width;
    image.height = height;
    image.stride = width * 4;
    image.pixels.resize(static_cast<std::size_t>(image.stride) * height);
    for (std::size_t i = 0; i < image.pixels.size(); ++i)
        image.pixels[i] = static_cast<std::uint8_t>(bgra >> (8 * (i % 4)));
    return image;
}

}  // namespace quorv::testing
