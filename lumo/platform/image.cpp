#include "lumo/platform/image.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <list>
#include <mutex>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <thorvg.h>

#include "lumo/platform/pixel_picture.h"
#include "lumo/platform/png_decode.h"
#include "lumo/platform/runtime_lease.h"

namespace lumo {

struct ImageFactory {
    static std::shared_ptr<Image> make() {
        std::shared_ptr<Image> image(new Image());
        image->lease_ = detail::acquireRuntimeLease();
        return image;
    }
    static bool hasLease(const Image& image) { return image.lease_ != nullptr; }
    static void takePicture(Image& image, std::unique_ptr<tvg::Picture> picture, float w, float h) {
        image.picture_ = std::move(picture);
        image.width_ = w;
        image.height_ = h;
    }
    static void takeAnimation(Image& image, std::unique_ptr<tvg::Animation> animation, float w, float h) {
        image.animation_ = std::move(animation);
        image.width_ = w;
        image.height_ = h;
    }
};

namespace {

bool pictureSize(const tvg::Picture* picture, float& w, float& h) {
    w = 0;
    h = 0;
    // size() fails when the picture has no loader.
    if (!picture || picture->size(&w, &h) != tvg::Result::Success)
        return false;
    return w > 0 && h > 0;
}

// Lottie documents start with "{"; accepted only when the renderer decodes them into frames.
bool tryLoadAnimation(Image& image, const char* bytes, std::uint32_t length) {
    auto animation = tvg::Animation::gen();
    if (!animation || !animation->picture())
        return false;
    if (animation->picture()->load(bytes, length, "lottie+json", true) != tvg::Result::Success)
        return false;
    float w = 0, h = 0;
    if (animation->totalFrame() <= 0 || !pictureSize(animation->picture(), w, h))
        return false;
    ImageFactory::takeAnimation(image, std::move(animation), w, h);
    return true;
}

bool containsSvgTag(const char* bytes, std::size_t length) {
    std::string_view head(bytes, std::min<std::size_t>(length, 256));
    return length >= 4 && head.find("<svg") != std::string_view::npos;
}

// The renderer's PNG loader, as the dependencies build it, reads files only, so PNG bytes it refuses are decoded here and
// handed over as raw pixels.
void decodePngPixels(Image& image, const char* bytes, std::uint32_t length, std::uint64_t maxPixels) {
    std::vector<std::uint32_t> pixels;
    int w = 0, h = 0;
    if (!detail::decodePngToArgb(bytes, length, maxPixels, pixels, w, h))
        return;
    auto picture = tvg::Picture::gen();
    if (!picture || picture->load(pixels.data(), std::uint32_t(w), std::uint32_t(h), true) != tvg::Result::Success) {
        return;
    }
    ImageFactory::takePicture(image, std::move(picture), float(w), float(h));
}

void decodeStill(Image& image, const char* bytes, std::uint32_t length, std::uint64_t maxPixels) {
    // A PNG goes through the decoder that reads its size from the header first.
    if (detail::looksLikePng(bytes, length)) {
        decodePngPixels(image, bytes, length, maxPixels);
        return;
    }
    auto picture = tvg::Picture::gen();
    if (!picture)
        return;
    const char* mime = containsSvgTag(bytes, length) ? "svg" : "";
    float w = 0, h = 0;
    if (picture->load(bytes, length, mime, true) == tvg::Result::Success && pictureSize(picture.get(), w, h))
        ImageFactory::takePicture(image, std::move(picture), w, h);
}

std::shared_ptr<Image> decodeBytes(const char* bytes, std::size_t length, std::uint64_t maxPixels) {
    auto image = ImageFactory::make();
    if (!bytes || length == 0 || !ImageFactory::hasLease(*image))
        return image;
    if (length > std::numeric_limits<std::uint32_t>::max())
        return image;
    auto size = static_cast<std::uint32_t>(length);
    if (bytes[0] == '{' && tryLoadAnimation(*image, bytes, size))
        return image;
    decodeStill(*image, bytes, size, maxPixels);
    return image;
}

bool readWholeFile(const std::string& utf8Path, std::vector<char>& out) {
    std::error_code ec;
    std::filesystem::path path(std::u8string(utf8Path.begin(), utf8Path.end()));
    if (!std::filesystem::is_regular_file(path, ec))
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    auto end = in.tellg();
    if (end <= 0 || static_cast<std::uint64_t>(end) > std::numeric_limits<std::uint32_t>::max())
        return false;
    out.resize(static_cast<std::size_t>(end));
    in.seekg(0, std::ios::beg);
    in.read(out.data(), static_cast<std::streamsize>(out.size()));
    return static_cast<std::size_t>(in.gcount()) == out.size();
}

// A file is decoded like data, except that an animation with a single frame keeps only its picture.
std::shared_ptr<Image> decodeFile(const std::string& sourcePath) {
    auto image = ImageFactory::make();
    if (!ImageFactory::hasLease(*image))
        return image;
    std::vector<char> bytes;
    if (!readWholeFile(sourcePath, bytes))
        return image;
    auto size = static_cast<std::uint32_t>(bytes.size());
    if (bytes[0] == '{') {
        auto animation = tvg::Animation::gen();
        if (animation && animation->picture() &&
            animation->picture()->load(bytes.data(), size, "lottie+json", true) == tvg::Result::Success) {
            float w = 0, h = 0;
            if (!pictureSize(animation->picture(), w, h))
                return image;
            if (animation->totalFrame() >= 1) {
                ImageFactory::takeAnimation(*image, std::move(animation), w, h);
            } else {
                std::unique_ptr<tvg::Picture> still(static_cast<tvg::Picture*>(animation->picture()->duplicate()));
                if (still)
                    ImageFactory::takePicture(*image, std::move(still), w, h);
            }
            return image;
        }
    }
    decodeStill(*image, bytes.data(), size, detail::kMaxPngPixels);
    return image;
}

// ---- the process-wide cache ----

struct Fnv1a {
    std::size_t operator()(const std::string& text) const noexcept {
        std::uint64_t hash = 0xcbf29ce484222325ull;
        for (unsigned char c : text) {
            hash ^= c;
            hash *= 0x100000001b3ull;
        }
        return static_cast<std::size_t>(hash);
    }
};

struct CacheEntry {
    std::shared_ptr<Image> image;
    std::list<std::string>::iterator recency;
    std::uint64_t bytes = 0;
};

struct ImageCache {
    std::mutex mutex;
    std::unordered_map<std::string, CacheEntry, Fnv1a> entries;
    std::list<std::string> recency;  // most recently used first
    std::uint64_t totalBytes = 0;
};

ImageCache& cache() {
    static ImageCache* c = new ImageCache();  // outlives every static image holder
    return *c;
}

// Caller holds the lock. Evicts least recently used entries until `incoming` more bytes fit.
void trimImageCacheLocked(ImageCache& c, std::uint64_t incoming) {
    while (!c.recency.empty()) {
        if (c.entries.size() <= kImageCacheMaxEntries && incoming <= kImageCacheMaxBytes &&
            c.totalBytes <= kImageCacheMaxBytes - incoming) {
            return;
        }
        auto it = c.entries.find(c.recency.back());
        if (it != c.entries.end()) {
            c.totalBytes -= it->second.bytes;
            c.entries.erase(it);
        }
        c.recency.pop_back();
    }
}

std::string cacheKey(const std::string& source) {
    if (source.empty())
        return {};
    try {
        std::error_code ec;
        std::filesystem::path path(std::u8string(source.begin(), source.end()));
        // Normalised as the system's full-path conversion does: one separator kind, no "." or "..".
        auto absolute = std::filesystem::absolute(path, ec).lexically_normal();
        if (ec)
            return source;
        auto text = absolute.u8string();
        return std::string(text.begin(), text.end());
    } catch (...) {
        return source;
    }
}

// A picture of premultiplied ARGB words; null for a size that does not match the words or words the loader
// refuses. Drawn where they lie when `inPlace` is given (and the renderer allows it), copied otherwise.
std::unique_ptr<tvg::Picture> pictureOverPixels(std::span<const std::uint32_t> pixels, int width, int height,
                                                bool* inPlace) {
    if (width <= 0 || height <= 0 ||
        static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) != pixels.size())
        return nullptr;
    const auto w = static_cast<std::uint32_t>(width), h = static_cast<std::uint32_t>(height);
    if (inPlace)
        return detail::loadPictureInPlace(pixels.data(), w, h, *inPlace);
    return detail::loadPixelPicture(pixels.data(), w, h, true);
}

}  // namespace

Image::Image() = default;

Image::~Image() {
    // Pictures and animations are owned here; the canvas only ever draws copies of them.
    picture_.reset();
    animation_.reset();
}

const tvg::Picture* Image::drawablePicture() const {
    if (animation_)
        return animation_->picture();
    return picture_.get();
}

std::unique_ptr<tvg::Picture> Image::copyPicture() const {
    const tvg::Picture* source = drawablePicture();
    if (!source)
        return nullptr;
    std::lock_guard lock(copyMutex_);
    return std::unique_ptr<tvg::Picture>(static_cast<tvg::Picture*>(source->duplicate()));
}

std::shared_ptr<Image> Image::fromPixels(std::span<const std::uint32_t> pixels, int width, int height) {
    auto image = ImageFactory::make();
    if (!ImageFactory::hasLease(*image))
        return image;
    if (auto picture = pictureOverPixels(pixels, width, height, nullptr))
        ImageFactory::takePicture(*image, std::move(picture), static_cast<float>(width), static_cast<float>(height));
    return image;
}

std::shared_ptr<Image> Image::fromSharedPixels(std::shared_ptr<const void> owner,
                                              std::span<const std::uint32_t> pixels, int width, int height) {
    auto image = ImageFactory::make();
    if (!owner || !ImageFactory::hasLease(*image))
        return image;
    bool inPlace = false;
    auto picture = pictureOverPixels(pixels, width, height, &inPlace);
    if (!picture)
        return image;
    if (inPlace) {  // a copy needs neither the owner nor the words
        image->pixelOwner_ = std::move(owner);
        image->sharedPixels_ = pixels;
    }
    ImageFactory::takePicture(*image, std::move(picture), static_cast<float>(width), static_cast<float>(height));
    return image;
}

bool Image::sharedPixelsOpaque() const {
    std::uint8_t known = sharedOpacity_.load(std::memory_order_relaxed);
    if (known == 0) {
        // A plain reduction over blocks, which the compiler vectorises.
        constexpr std::size_t kBlock = 4096;
        known = 1;
        for (std::size_t at = 0; at < sharedPixels_.size() && known == 1; at += kBlock) {
            const std::size_t end = std::min(sharedPixels_.size(), at + kBlock);
            std::uint32_t all = 0xFFFFFFFFu;
            for (std::size_t i = at; i < end; ++i)
                all &= sharedPixels_[i];
            if ((all >> 24) != 0xFFu)
                known = 2;
        }
        sharedOpacity_.store(known, std::memory_order_relaxed);
    }
    return known == 1;
}

std::shared_ptr<Image> Image::fromData(const void* data, std::size_t length, std::uint64_t maxPixels) {
    return decodeBytes(static_cast<const char*>(data), length, maxPixels);
}

std::shared_ptr<Image> Image::load(const std::string& sourcePath) {
    const std::string key = cacheKey(sourcePath);
    ImageCache& c = cache();
    {
        std::lock_guard lock(c.mutex);
        auto it = c.entries.find(key);
        if (it != c.entries.end()) {
            c.recency.splice(c.recency.begin(), c.recency, it->second.recency);
            return it->second.image;
        }
    }
    auto image = decodeFile(sourcePath);
    if (image->empty())
        return image;
    if (image->hasAnimation() && image->animation_->totalFrame() > 1)
        return image;
    const double bytes = std::trunc(double(image->height())) * std::trunc(double(image->width())) * 4.0;
    if (!std::isfinite(bytes) || bytes <= 0 || bytes >= 18446744073709551616.0)
        return image;
    const auto charged = static_cast<std::uint64_t>(bytes);

    std::lock_guard lock(c.mutex);
    auto it = c.entries.find(key);
    if (it != c.entries.end())
        return it->second.image;
    if (charged > kImageCacheMaxBytes)
        return image;
    trimImageCacheLocked(c, charged);
    c.recency.push_front(key);
    c.entries.emplace(key, CacheEntry{image, c.recency.begin(), charged});
    c.totalBytes += charged;
    trimImageCacheLocked(c, 0);
    return image;
}

void clearImageCache() {
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    c.entries.clear();
    c.recency.clear();
    c.totalBytes = 0;
}

ImageCacheStats imageCacheStats() {
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    return {c.entries.size(), c.totalBytes};
}

bool imageCacheContains(const std::string& sourcePath) {
    const std::string key = cacheKey(sourcePath);
    ImageCache& c = cache();
    std::lock_guard lock(c.mutex);
    return c.entries.count(key) != 0;
}

}  // namespace lumo
