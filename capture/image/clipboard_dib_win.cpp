#include "capture/image/clipboard_dib_win.h"

#include <cstring>
#include <utility>

namespace quorv::Utils {
namespace {

// A block of the header and `height` rows of `width` pixels; `writeRow(out, y)` fills the bytes of
// top-down row y, whose place in the block is counted from the bottom. The fourth byte of every pixel
// is 255 afterwards.
template <typename WriteRow>
HGLOBAL MakeBlock(std::int32_t width, std::int32_t height, WriteRow writeRow) {
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const std::size_t pixelBytes = stride * static_cast<std::size_t>(height);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, sizeof(BITMAPINFOHEADER) + pixelBytes);
    if (block == nullptr)
        return nullptr;
    auto* data = static_cast<std::uint8_t*>(GlobalLock(block));
    if (data == nullptr) {
        GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = width;
    header.biHeight = height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(data, &header, sizeof(header));
    std::uint8_t* rows = data + sizeof(header);
    for (std::int32_t y = 0; y < height; ++y) {
        std::uint8_t* row = rows + static_cast<std::size_t>(height - 1 - y) * stride;
        writeRow(row, y);
        for (std::size_t i = 3; i < stride; i += 4)
            row[i] = 255;
    }
    GlobalUnlock(block);
    return block;
}

}  // namespace

std::optional<ClipboardDib> ClipboardDib::FromPixels(const PixelImage& image) {
    if (!image.IsValid())
        return std::nullopt;
    const std::size_t width = static_cast<std::size_t>(image.width);
    HGLOBAL block = MakeBlock(image.width, image.height, [&image, width](std::uint8_t* out, std::int32_t y) {
        const std::uint32_t* in = image.pixels.data() + static_cast<std::size_t>(y) * width;
        // The words' bytes are B, G, R, A already; only translucent pixels need their colours divided.
        std::memcpy(out, in, width * 4);
        for (std::size_t x = 0; x < width; ++x) {
            if ((in[x] >> 24) != 255) {
                const std::uint32_t straight = StraightPixel(in[x]);
                std::memcpy(out + x * 4, &straight, 4);
            }
        }
    });
    if (block == nullptr)
        return std::nullopt;
    return ClipboardDib(block, image.width, image.height);
}

std::optional<ClipboardDib> ClipboardDib::FromBytes(const ImageBuffer& image) {
    const std::size_t stride = static_cast<std::size_t>(image.width) * 4;
    if (image.width <= 0 || image.height <= 0 || image.stride != image.width * 4 ||
        image.pixels.size() < stride * static_cast<std::size_t>(image.height))
        return std::nullopt;
    HGLOBAL block = MakeBlock(image.width, image.height, [&image, stride](std::uint8_t* out, std::int32_t y) {
        std::memcpy(out, image.pixels.data() + static_cast<std::size_t>(y) * stride, stride);
    });
    if (block == nullptr)
        return std::nullopt;
    return ClipboardDib(block, image.width, image.height);
}

ClipboardDib::ClipboardDib(ClipboardDib&& other) noexcept
    : block_(std::exchange(other.block_, nullptr)), width_(other.width_), height_(other.height_) {}

ClipboardDib& ClipboardDib::operator=(ClipboardDib&& other) noexcept {
    if (this != &other) {
        if (block_ != nullptr)
            GlobalFree(block_);
        block_ = std::exchange(other.block_, nullptr);
        width_ = other.width_;
        height_ = other.height_;
    }
    return *this;
}

ClipboardDib::~ClipboardDib() {
    if (block_ != nullptr)
        GlobalFree(block_);
}

HGLOBAL ClipboardDib::Release() {
    return std::exchange(block_, nullptr);
}

}  // namespace quorv::Utils
