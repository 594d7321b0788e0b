#include "capture/image/clipboard_dib_win.h"

#include <cstring>
#include <utility>

#include "capture/image/dib_rows.h"

namespace quorv::Utils {
namespace {

// A block of the header and the image's rows, as WriteOpaqueDibRows writes them; null when it cannot
// be had.
HGLOBAL MakeBlock(const PixelImage& image) {
    const std::size_t pixelBytes = static_cast<std::size_t>(image.width) * 4 * static_cast<std::size_t>(image.height);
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
    header.biWidth = image.width;
    header.biHeight = image.height;  // bottom-up
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(pixelBytes);
    std::memcpy(data, &header, sizeof(header));
    WriteOpaqueDibRows(image, data + sizeof(header));
    GlobalUnlock(block);
    return block;
}

}  // namespace

std::optional<ClipboardDib> ClipboardDib::FromPixels(const PixelImage& image) {
    if (!image.IsValid())
        return std::nullopt;
    HGLOBAL block = MakeBlock(image);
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
