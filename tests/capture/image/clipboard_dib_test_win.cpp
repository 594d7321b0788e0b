// The clipboard's CF_DIB block: its header and rows, and the block made ahead that a copy writes into.

#include "capture/image/clipboard_dib_win.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "app/runtime/workers.h"

namespace quorv::Utils {
namespace {

// Waits (within a deadline) until the block ready holds that many pixels.
bool PreparedBecomes(std::uint64_t pixels) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ClipboardDib::PreparedPixels() != pixels) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

// The block's header and its rows as words, bottom row first.
struct Block {
    BITMAPINFOHEADER header{};
    std::size_t size = 0;
    std::vector<std::uint32_t> rows;
};

Block Read(ClipboardDib dib) {
    HGLOBAL handle = dib.Release();
    Block block;
    block.size = GlobalSize(handle);
    const auto* data = static_cast<const std::uint8_t*>(GlobalLock(handle));
    std::memcpy(&block.header, data, sizeof(block.header));
    block.rows.resize((block.size - sizeof(block.header)) / 4);
    std::memcpy(block.rows.data(), data + sizeof(block.header), block.rows.size() * 4);
    GlobalUnlock(handle);
    GlobalFree(handle);
    return block;
}

// A 5 x 3 image: opaque words, one translucent and one transparent pixel.
PixelImage OddImage() {
    PixelImage image{5, 3, std::vector<std::uint32_t>(15, 0xFF102030u)};
    image.pixels[0] = 0x80402010u;
    image.pixels[14] = 0x00FFFFFFu;
    return image;
}

void ExpectOddImage(const Block& block) {
    EXPECT_EQ(block.header.biWidth, 5);
    EXPECT_EQ(block.header.biHeight, 3);
    EXPECT_EQ(block.header.biBitCount, 32);
    EXPECT_EQ(block.header.biSizeImage, 5u * 3 * 4);
    ASSERT_EQ(block.size, sizeof(BITMAPINFOHEADER) + 5 * 3 * 4) << "exactly the image's bytes";
    ASSERT_EQ(block.rows.size(), 15u);
    EXPECT_EQ(block.rows[10], 0xFF804020u) << "the top-left pixel, last row of the block, straight and opaque";
    EXPECT_EQ(block.rows[4], 0xFF000000u) << "the transparent bottom-right pixel";
    EXPECT_EQ(block.rows[7], 0xFF102030u);
}

TEST(ClipboardDib, RefusesInvalidImages) {
    EXPECT_FALSE(ClipboardDib::FromPixels(PixelImage{}));
    EXPECT_FALSE(ClipboardDib::FromPixels(PixelImage{2, 2, {1, 2, 3}}));
}

// A copy takes the block made ahead when it is large enough (cut to the image's bytes), and leaves one
// that is too small; either way the block holds the image.
TEST(ClipboardDib, ACopyWritesIntoTheBlockMadeAheadWhenItFits) {
    ThreadPool pool("dib test", 1);  // where the blocks are made ahead
    const PostJob post = PostTo(pool);
    ClipboardDib::DropPrepared();
    ClipboardDib::Prepare(2, 2, post);
    ASSERT_TRUE(PreparedBecomes(4));
    std::optional<ClipboardDib> tooLarge = ClipboardDib::FromPixels(OddImage());
    ASSERT_TRUE(tooLarge);
    EXPECT_EQ(ClipboardDib::PreparedPixels(), 4u) << "a block of 4 pixels does not take 15";
    ExpectOddImage(Read(std::move(*tooLarge)));

    ClipboardDib::Prepare(64, 48, post);
    ASSERT_TRUE(PreparedBecomes(64 * 48));
    std::optional<ClipboardDib> fits = ClipboardDib::FromPixels(OddImage());
    ASSERT_TRUE(fits);
    EXPECT_EQ(ClipboardDib::PreparedPixels(), 0u) << "the block made ahead was taken";
    ExpectOddImage(Read(std::move(*fits)));

    ClipboardDib::Prepare(64, 48, post);
    ASSERT_TRUE(PreparedBecomes(64 * 48));
    ClipboardDib::DropPrepared();
    EXPECT_EQ(ClipboardDib::PreparedPixels(), 0u);
}

}  // namespace
}  // namespace quorv::Utils
