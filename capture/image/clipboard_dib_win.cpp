#include "capture/image/clipboard_dib_win.h"

#include <cstring>
#include <mutex>
#include <utility>

#include "capture/image/dib_rows.h"

namespace quorv::Utils {
namespace {

// The block made ahead and the generation of Prepare calls it belongs to (DropPrepared starts a new one,
// so that a block still being made when it ran is let go). Never destroyed: pool jobs may end after exit
// began.
struct PreparedBlock {
    std::mutex mutex;
    HGLOBAL block = nullptr;
    std::size_t bytes = 0;
    std::uint64_t generation = 0;
};

PreparedBlock& Prepared() {
    static PreparedBlock* prepared = new PreparedBlock;
    return *prepared;
}

std::size_t BlockBytes(std::int64_t width, std::int64_t height) {
    return sizeof(BITMAPINFOHEADER) + static_cast<std::size_t>(width) * 4 * static_cast<std::size_t>(height);
}

// The prepared block cut to `bytes` when it holds that many; null otherwise.
HGLOBAL TakePrepared(std::size_t bytes) {
    PreparedBlock& prepared = Prepared();
    HGLOBAL block = nullptr;
    {
        const std::lock_guard<std::mutex> lock(prepared.mutex);
        if (prepared.block == nullptr || prepared.bytes < bytes)
            return nullptr;
        block = std::exchange(prepared.block, nullptr);
        prepared.bytes = 0;
    }
    // Shrinking keeps the memory where it is; the clipboard is handed exactly the bytes of the image.
    if (HGLOBAL cut = GlobalReAlloc(block, bytes, 0))
        return cut;
    GlobalFree(block);
    return nullptr;
}

// A block of the header and the image's rows, as WriteOpaqueDibRows writes them; null when it cannot
// be had.
HGLOBAL MakeBlock(const PixelImage& image) {
    const std::size_t bytes = BlockBytes(image.width, image.height);
    HGLOBAL block = TakePrepared(bytes);
    if (block == nullptr)
        block = GlobalAlloc(GMEM_MOVEABLE, bytes);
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
    header.biSizeImage = static_cast<DWORD>(bytes - sizeof(BITMAPINFOHEADER));
    std::memcpy(data, &header, sizeof(header));
    WriteOpaqueDibRows(image, data + sizeof(header));
    GlobalUnlock(block);
    return block;
}

}  // namespace

void ClipboardDib::Prepare(std::int32_t width, std::int32_t height, const PostJob& post) {
    if (width <= 0 || height <= 0 || static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) >
                                         kMaxPixelImagePixels)
        return;
    const std::size_t bytes = BlockBytes(width, height);
    PreparedBlock& prepared = Prepared();
    std::uint64_t generation = 0;
    {
        const std::lock_guard<std::mutex> lock(prepared.mutex);
        if (prepared.block != nullptr && prepared.bytes >= bytes)
            return;
        generation = prepared.generation;
    }
    if (!post)
        return;
    post([bytes, generation] {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes);
        if (block == nullptr)
            return;
        if (auto* data = static_cast<volatile std::uint8_t*>(GlobalLock(block))) {
            for (std::size_t at = 0; at < bytes; at += 4096)
                data[at] = 0;
            GlobalUnlock(block);
        }
        PreparedBlock& ready = Prepared();
        {
            const std::lock_guard<std::mutex> lock(ready.mutex);
            if (ready.generation == generation && (ready.block == nullptr || ready.bytes < bytes)) {
                std::swap(ready.block, block);
                ready.bytes = bytes;
            }
        }
        if (block != nullptr)
            GlobalFree(block);
    });
}

void ClipboardDib::DropPrepared() {
    PreparedBlock& prepared = Prepared();
    HGLOBAL block = nullptr;
    {
        const std::lock_guard<std::mutex> lock(prepared.mutex);
        ++prepared.generation;
        block = std::exchange(prepared.block, nullptr);
        prepared.bytes = 0;
    }
    if (block != nullptr)
        GlobalFree(block);
}

std::uint64_t ClipboardDib::PreparedPixels() {
    PreparedBlock& prepared = Prepared();
    const std::lock_guard<std::mutex> lock(prepared.mutex);
    return prepared.block != nullptr ? (prepared.bytes - sizeof(BITMAPINFOHEADER)) / 4 : 0;
}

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
