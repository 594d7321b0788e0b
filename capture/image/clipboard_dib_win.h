#pragma once
// An image as the clipboard's CF_DIB block: a BITMAPINFOHEADER, then 32-bit rows bottom-up, opaque, with
// straight colours. It is written once, on any thread, and handed to the clipboard as it is; the system
// offers CF_BITMAP and CF_DIBV5 from it to programs that ask for those.

#include <windows.h>

#include <optional>

#include "app/runtime/workers.h"
#include "capture/image/image_buffer.h"

namespace quorv::Utils {

class ClipboardDib {
public:
    // Nothing for an invalid image or a block that cannot be had. The block prepared ahead is taken when
    // it is large enough.
    static std::optional<ClipboardDib> FromPixels(const PixelImage& image);

    // Makes a block for up to width x height pixels ahead, in a job handed to `post` (the background pool),
    // and touches its memory there: the next block written for an image of at most that many pixels takes
    // it, and writes into memory already in place (the first touch of fresh pages is most of a fresh
    // block's cost). Nothing when such a block is ready already or the job is refused. From any thread.
    static void Prepare(std::int32_t width, std::int32_t height, const PostJob& post);
    // Lets the block prepared ahead go (one still being made is let go when it is done).
    static void DropPrepared();
    // How many pixels the block ready now holds; 0 while none is (tests).
    static std::uint64_t PreparedPixels();

    ClipboardDib(ClipboardDib&& other) noexcept;
    ClipboardDib& operator=(ClipboardDib&& other) noexcept;
    ClipboardDib(const ClipboardDib&) = delete;
    ClipboardDib& operator=(const ClipboardDib&) = delete;
    ~ClipboardDib();

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    // The block, which the caller owns from then on (the clipboard, once SetClipboardData took it).
    HGLOBAL Release();

private:
    ClipboardDib(HGLOBAL block, std::int32_t width, std::int32_t height)
        : block_(block), width_(width), height_(height) {}

    HGLOBAL block_ = nullptr;
    std::int32_t width_ = 0;
    std::int32_t height_ = 0;
};

}  // namespace quorv::Utils
