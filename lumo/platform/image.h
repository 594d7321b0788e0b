#pragma once
// The toolkit's decoded image: a still picture or an animation held by the vector renderer, with its
// natural size. Images are made by the three factories and never change afterwards.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "lumo/platform/png_decode.h"

namespace tvg {
class Picture;
class Animation;
}  // namespace tvg

namespace lumo {

namespace detail {
class RuntimeLease;
}

class Image {
public:
    // Premultiplied ARGB words (0xAARRGGBB), row-major, width * height of them.
    static std::shared_ptr<Image> fromPixels(std::span<const std::uint32_t> pixels, int width, int height);
    // The same words drawn where they lie, without a copy: `owner` holds them, and the image holds the
    // owner, so they stay alive as long as the image does. Nobody may change them meanwhile. Pictures
    // copied from the image for a draw point at them too; they are drawn only while the image is.
    static std::shared_ptr<Image> fromSharedPixels(std::shared_ptr<const void> owner,
                                                   std::span<const std::uint32_t> pixels, int width, int height);
    // SVG or PNG bytes (Lottie only when the renderer has its loader). A PNG of more than
    // `maxPixels` pixels is refused from its header before it is decoded: bytes from outside the
    // program pass the size they may plausibly have.
    static std::shared_ptr<Image> fromData(const void* data, std::size_t length,
                                           std::uint64_t maxPixels = detail::kMaxPngPixels);
    // A file, decoded once and kept in the process-wide cache.
    static std::shared_ptr<Image> load(const std::string& sourcePath);

    ~Image();
    Image(const Image&) = delete;
    Image& operator=(const Image&) = delete;

    bool empty() const { return !picture_ && !animation_; }
    float width() const { return width_; }
    float height() const { return height_; }
    bool hasAnimation() const { return animation_ != nullptr; }
    // The borrowed words of an image made by fromSharedPixels (empty for the other factories).
    std::span<const std::uint32_t> sharedPixels() const { return sharedPixels_; }
    // Whether every one of those words has alpha 255; looked at once, as they never change.
    bool sharedPixelsOpaque() const;

    // The picture the canvas copies when drawing: the animation's when there is one, else the still one.
    const tvg::Picture* drawablePicture() const;
    // A new copy of that picture for one draw, or null. Safe to call from several render threads at once.
    std::unique_ptr<tvg::Picture> copyPicture() const;

private:
    Image();

    std::shared_ptr<detail::RuntimeLease> lease_;
    // Borrowed pixels' holder; declared before the picture so that it goes after it.
    std::shared_ptr<const void> pixelOwner_;
    std::span<const std::uint32_t> sharedPixels_;
    mutable std::atomic<std::uint8_t> sharedOpacity_{0};  // 0 not looked at yet, 1 opaque, 2 not
    std::unique_ptr<tvg::Picture> picture_;
    std::unique_ptr<tvg::Animation> animation_;
    float width_ = 0;
    float height_ = 0;
    mutable std::mutex copyMutex_;  // copying touches the source picture's lazy-load state

    friend struct ImageFactory;
};

// Empties the image cache. Images already handed out stay valid.
void clearImageCache();

// Cache limits.
inline constexpr std::size_t kImageCacheMaxEntries = 64;
inline constexpr std::uint64_t kImageCacheMaxBytes = 67108864;  // 64 MiB

// What the cache holds right now (for diagnostics and tests).
struct ImageCacheStats {
    std::size_t entries = 0;
    std::uint64_t bytes = 0;
};
ImageCacheStats imageCacheStats();

// True when the cache holds an image under this source (as it would be keyed); does not touch recency.
bool imageCacheContains(const std::string& sourcePath);

}  // namespace lumo
