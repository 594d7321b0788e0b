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

// A white page of numbered text lines, as a plain text editor shows them: each line the same word, then its
// number in three digits (drawn from a 3 x 5 dot font at `scale`), on the left of a wide window. Lines differ only
// in their digits, a small part of each row.
inline SyntheticPage NumberedLinesPage(std::int32_t width, std::int32_t lines, std::int32_t lineHeight,
                                       std::int32_t scale = 2) {
    static constexpr std::uint16_t kDigits[10] = {0x7B6F, 0x2C97, 0x73E7, 0x73CF, 0x5BC9,
                                                  0x79CF, 0x79EF, 0x7249, 0x7BEF, 0x7BCF};
    SyntheticPage page;
    page.width = width;
    page.height = lines * lineHeight;
    page.pixels.assign(static_cast<std::size_t>(width) * page.height * 4, 255);
    const auto dot = [&](std::int32_t x, std::int32_t y) {
        if (x < 0 || x >= width || y < 0 || y >= page.height)
            return;
        std::uint8_t* p = page.pixels.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        p[0] = p[1] = p[2] = 30;
    };
    const auto glyph = [&](std::uint16_t bits, std::int32_t left, std::int32_t top) {
        for (std::int32_t r = 0; r < 5; ++r) {
            for (std::int32_t c = 0; c < 3; ++c) {
                if ((bits >> (14 - r * 3 - c)) & 1) {
                    for (std::int32_t dy = 0; dy < scale; ++dy)
                        for (std::int32_t dx = 0; dx < scale; ++dx)
                            dot(left + c * scale + dx, top + r * scale + dy);
                }
            }
        }
    };
    const std::int32_t advance = 4 * scale;
    for (std::int32_t line = 0; line < lines; ++line) {
        const std::int32_t top = line * lineHeight + (lineHeight - 5 * scale) / 2;
        // The word: four fixed glyphs.
        for (std::int32_t k = 0; k < 4; ++k)
            glyph(kDigits[(k * 3 + 8) % 10] | 0x4000, 8 + k * advance, top);
        const std::int32_t number = (line + 1) % 1000;
        const std::int32_t digits[3] = {number / 100, number / 10 % 10, number % 10};
        for (std::int32_t k = 0; k < 3; ++k)
            glyph(kDigits[digits[k]], 8 + (5 + k) * advance, top);
    }
    return page;
}

// A white page with a few small dark marks: one square of 8 to 19 pixels every 40 to 120 rows, at random columns.
inline SyntheticPage SparseMarksPage(std::int32_t width, std::int32_t height, std::uint32_t seed = 5) {
    SyntheticPage page;
    page.width = width;
    page.height = height;
    page.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
    PageRandom random(seed);
    for (std::int32_t y = 20 + static_cast<std::int32_t>(random.Next() % 60); y < height;
         y += 40 + static_cast<std::int32_t>(random.Next() % 81)) {
        const std::int32_t side = 8 + static_cast<std::int32_t>(random.Next() % 12);
        const std::int32_t x = static_cast<std::int32_t>(random.Next() % static_cast<std::uint32_t>(width - side));
        const std::uint8_t ink = static_cast<std::uint8_t>(random.Next() % 80);
        for (std::int32_t r = y; r < std::min(y + side, height); ++r) {
            std::uint8_t* p = page.pixels.data() + (static_cast<std::size_t>(r) * width + x) * 4;
            for (std::int32_t c = 0; c < side; ++c, p += 4)
                p[0] = p[1] = p[2] = ink;
        }
    }
    return page;
}

// A white page whose only content is thin horizontal rules: `thickness` rows of grey every `period` rows, each
// from a random column in the page's left quarter to one in its right quarter, in a grey of its own, so that no
// two rules are alike.
inline SyntheticPage ThinRulesPage(std::int32_t width, std::int32_t height, std::int32_t period = 96,
                                   std::int32_t thickness = 3, std::uint32_t seed = 13) {
    SyntheticPage page;
    page.width = width;
    page.height = height;
    page.pixels.assign(static_cast<std::size_t>(width) * height * 4, 255);
    PageRandom random(seed);
    const std::uint32_t quarter = static_cast<std::uint32_t>(std::max(width / 4, 1));
    for (std::int32_t top = period / 2; top < height; top += period) {
        const std::int32_t left = static_cast<std::int32_t>(random.Next() % quarter);
        const std::int32_t right = width - static_cast<std::int32_t>(random.Next() % quarter);
        const std::uint8_t grey = static_cast<std::uint8_t>(40 + random.Next() % 120);
        for (std::int32_t y = top; y < std::min(top + thickness, height); ++y) {
            std::uint8_t* p = page.pixels.data() + (static_cast<std::size_t>(y) * width + left) * 4;
            for (std::int32_t x = left; x < right; ++x, p += 4)
                p[0] = p[1] = p[2] = grey;
        }
    }
    return page;
}

}  // namespace quorv::testing
