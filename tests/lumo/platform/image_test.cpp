#include "lumo/platform/image.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <span>
#include <utility>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <thorvg.h>

#include "lumo/platform/shared_caches.h"
#include "lumo/platform/text_layout.h"
#include "lumo/platform/tvg_canvas.h"
#include "pixel_support.h"

namespace lumo {
namespace {

std::string svgOfSize(int w, int h, const std::string& prefix = "") {
    return prefix + "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" +
           std::to_string(h) + "\"><rect width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
           "\" fill=\"#ff0000\"/></svg>";
}

std::vector<std::uint8_t> pngOfSize(int w, int h) {
    SurfaceSnapshot s{w, h, std::vector<std::uint32_t>(std::size_t(w) * h, 0xFF00FF00u)};
    return test::encodePng(s);
}

TEST(ImageTest, FromPixelsChecksTheSize) {
    const std::vector<std::uint32_t> six(6, 0xFF112233u);
    auto image = Image::fromPixels(six, 3, 2);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->empty());
    EXPECT_EQ(image->width(), 3.0f);
    EXPECT_EQ(image->height(), 2.0f);

    const std::vector<std::uint32_t> five(5, 0xFF112233u);
    struct Case {
        const std::vector<std::uint32_t>* pixels;
        int w, h;
    } refused[] = {{&five, 3, 2}, {&six, 0, 2}, {&six, 3, -2}, {&six, 6, 0}};
    for (const Case& c : refused) {
        auto empty = Image::fromPixels(*c.pixels, c.w, c.h);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->empty()) << c.w << "x" << c.h;
        EXPECT_EQ(empty->width(), 0.0f);
        EXPECT_EQ(empty->height(), 0.0f);
    }
}

// An image over shared pixels draws them where they lie (what they hold at the draw shows) and keeps
// their owner for as long as it lives; sizes that do not fit and a missing owner give an empty image.
TEST(ImageTest, SharedPixelsAreDrawnInPlaceAndKeptByTheImage) {
    auto words = std::make_shared<std::vector<std::uint32_t>>(4 * 3, 0xFF0000FFu);
    std::weak_ptr<std::vector<std::uint32_t>> watch = words;
    auto image = Image::fromSharedPixels(words, *words, 4, 3);
    ASSERT_FALSE(image->empty());
    EXPECT_EQ(image->width(), 4.0f);
    EXPECT_EQ(image->height(), 3.0f);
    (*words)[1 * 4 + 2] = 0xFF00FF00u;  // not copied: the change shows
    words.reset();
    EXPECT_FALSE(watch.expired());
    const SurfaceSnapshot shot =
        test::renderOffscreen(6, 6, [&](Canvas& canvas) { canvas.drawImage(*image, 0, 0, 4, 3, nullptr, 1.0f); });
    EXPECT_EQ(test::pixelAt(shot, 0, 0).b, 255);
    EXPECT_EQ(test::pixelAt(shot, 2, 1).g, 255);
    EXPECT_EQ(test::pixelAt(shot, 2, 1).b, 0);
    EXPECT_EQ(test::pixelAt(shot, 5, 5).a, 0);
    image.reset();
    EXPECT_TRUE(watch.expired());

    const auto six = std::make_shared<const std::vector<std::uint32_t>>(6, 0xFF112233u);
    struct Case {
        std::shared_ptr<const void> owner;
        int w, h;
    } refused[] = {{six, 4, 2}, {six, 0, 6}, {six, 3, -2}, {nullptr, 3, 2}};
    for (const Case& c : refused) {
        auto empty = Image::fromSharedPixels(c.owner, *six, c.w, c.h);
        ASSERT_NE(empty, nullptr);
        EXPECT_TRUE(empty->empty()) << c.w << "x" << c.h;
    }
}

// Pixels at an address where earlier shared pixels of another size lay, while a picture copied from the
// earlier image still lives: the new image has its own size and draws its own words.
TEST(ImageTest, SharedPixelsAtAReusedAddressKeepTheirSize) {
    std::vector<std::uint32_t> memory(8 * 2, 0xFFFF0000u);
    const auto noOwner = std::shared_ptr<const void>(memory.data(), [](const void*) {});
    auto wide = Image::fromSharedPixels(noOwner, memory, 8, 2);
    ASSERT_FALSE(wide->empty());
    std::unique_ptr<tvg::Picture> stale = wide->copyPicture();
    ASSERT_NE(stale, nullptr);
    wide.reset();

    std::fill(memory.begin(), memory.end(), 0xFF0000FFu);
    auto tall = Image::fromSharedPixels(noOwner, std::span<const std::uint32_t>(memory.data(), 2 * 4), 2, 4);
    ASSERT_FALSE(tall->empty());
    EXPECT_EQ(tall->width(), 2.0f);
    EXPECT_EQ(tall->height(), 4.0f);
    const SurfaceSnapshot shot =
        test::renderOffscreen(10, 10, [&](Canvas& canvas) { canvas.drawImage(*tall, 0, 0, 2, 4, nullptr, 1.0f); });
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{1, 3}, std::pair{0, 2}}) {
        EXPECT_EQ(test::pixelAt(shot, x, y).b, 255) << x << "," << y;
        EXPECT_EQ(test::pixelAt(shot, x, y).r, 0) << x << "," << y;
    }
    for (const auto& [x, y] : {std::pair{2, 0}, std::pair{7, 1}, std::pair{1, 4}})
        EXPECT_EQ(test::pixelAt(shot, x, y).a, 0) << x << "," << y;
}

TEST(ImageTest, FromDataDecodesSvgAndPng) {
    struct Case {
        const char* name;
        std::string bytes;
        float w, h;  // 0 x 0: empty image
    };
    const std::string comment(300, ' ');
    const auto png = pngOfSize(7, 5);
    const Case cases[] = {
        {"plain svg", svgOfSize(40, 20), 40, 20},
        {"xml declaration and comment", svgOfSize(16, 8, "<?xml version=\"1.0\"?>\n<!-- icon -->\n"), 16, 8},
        {"svg tag after byte 256", svgOfSize(12, 6, "<?xml version=\"1.0\"?><!--" + comment + "-->"), 12, 6},
        {"png", std::string(png.begin(), png.end()), 7, 5},
        {"three bytes", "abc", 0, 0},
        {"not an animation, then svg", "{\"v\":1}" + svgOfSize(10, 10), 10, 10},
        {"not an animation", "{\"v\":1}", 0, 0},
        {"garbage", std::string(64, '\x01'), 0, 0},
    };
    for (const Case& c : cases) {
        auto image = Image::fromData(c.bytes.data(), c.bytes.size());
        ASSERT_NE(image, nullptr) << c.name;
        EXPECT_EQ(image->width(), c.w) << c.name;
        EXPECT_EQ(image->height(), c.h) << c.name;
        EXPECT_EQ(image->empty(), c.w == 0) << c.name;
        EXPECT_FALSE(image->hasAnimation()) << c.name;  // this renderer has no animation loader
    }
    EXPECT_TRUE(Image::fromData(nullptr, 10)->empty());
    EXPECT_TRUE(Image::fromData("<svg", 0)->empty());
}

TEST(ImageTest, DecodedPngDrawsItsPixels) {
    const auto png = pngOfSize(4, 4);
    auto image = Image::fromData(png.data(), png.size());
    ASSERT_FALSE(image->empty());
    const SurfaceSnapshot shot =
        test::renderOffscreen(8, 8, [&](Canvas& canvas) { canvas.drawImage(*image, 0, 0, 4, 4, nullptr, 1.0f); });
    EXPECT_EQ(test::pixelAt(shot, 2, 2).g, 255);
    EXPECT_EQ(test::pixelAt(shot, 6, 6).a, 0);
}

TEST(ImageTest, APngAboveTheCallersPixelLimitIsRefused) {
    const auto png = pngOfSize(30, 20);
    const struct {
        std::uint64_t limit;
        bool decoded;
    } cases[] = {{600, true}, {599, false}, {1, false}, {detail::kMaxPngPixels, true}};
    for (const auto& c : cases) {
        const auto image = Image::fromData(png.data(), png.size(), c.limit);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->empty(), !c.decoded) << c.limit;
        std::vector<std::uint32_t> pixels;
        int w = 0, h = 0;
        EXPECT_EQ(detail::decodePngToArgb(png.data(), png.size(), c.limit, pixels, w, h), c.decoded) << c.limit;
        EXPECT_EQ(pixels.size(), c.decoded ? 600u : 0u) << c.limit;
    }
}

class ImageCacheTest : public ::testing::Test {
protected:
    void SetUp() override {
        clearImageCache();
        dir = test::scratchDir() + "/cache_" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::filesystem::create_directories(std::filesystem::path(std::u8string(dir.begin(), dir.end())));
    }
    void TearDown() override { clearImageCache(); }

    std::string svgFile(const std::string& name, int w, int h) {
        const std::string path = dir + "/" + name + ".svg";
        EXPECT_TRUE(test::writeFile(path, svgOfSize(w, h)));
        return path;
    }
    std::string pngFile(const std::string& name, int w, int h) {
        const std::string path = dir + "/" + name + ".png";
        EXPECT_TRUE(test::writeFile(path, pngOfSize(w, h)));
        return path;
    }

    std::string dir;
};

TEST_F(ImageCacheTest, SameFileGivesTheSameImageByRelativeOrAbsolutePath) {
    const std::string png = pngFile("a", 3, 3);
    auto first = Image::load(png);
    ASSERT_FALSE(first->empty());
    EXPECT_EQ(Image::load(png), first);

    const auto cwd = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(std::u8string(dir.begin(), dir.end())));
    auto relative = Image::load("a.png");
    std::filesystem::current_path(cwd);
    EXPECT_EQ(relative, first);
    EXPECT_EQ(imageCacheStats().entries, 1u);
    EXPECT_EQ(imageCacheStats().bytes, 36u);
}

TEST_F(ImageCacheTest, MissingAndBrokenFilesGiveEmptyImagesAndAreNotCached) {
    const std::string broken = dir + "/broken.png";
    ASSERT_TRUE(test::writeFile(broken, std::string("\x89PNG not really")));
    EXPECT_TRUE(Image::load(dir + "/missing.svg")->empty());
    EXPECT_TRUE(Image::load(broken)->empty());
    EXPECT_TRUE(Image::load("")->empty());
    EXPECT_EQ(imageCacheStats().entries, 0u);
}

// A closing window hands the shared caches back; what it still holds stays drawable.
TEST_F(ImageCacheTest, ReleasingSharedCachesEmptiesImagesAndLayouts) {
    const std::shared_ptr<Image> held = Image::load(svgFile("held", 8, 8));
    const Font font("default", 14);
    const TextLayout layout = layoutText("kept label", font, {});
    ASSERT_EQ(imageCacheStats().entries, 1u);
    ASSERT_TRUE(textLayoutCacheContains("kept label", font, {}));
    releaseSharedCaches();
    EXPECT_EQ(imageCacheStats().entries, 0u);
    EXPECT_EQ(imageCacheStats().bytes, 0u);
    EXPECT_EQ(textLayoutCacheSize(), 0u);
    EXPECT_FALSE(held->empty());
    EXPECT_EQ(layoutText("kept label", font, {}).width, layout.width);
}

TEST_F(ImageCacheTest, KeepsThe64MostRecentlyUsed) {
    std::vector<std::string> paths;
    for (int i = 0; i < 65; ++i)
        paths.push_back(i % 2 ? svgFile("s" + std::to_string(i), 2, 2) : pngFile("p" + std::to_string(i), 2, 2));
    for (int i = 0; i < 64; ++i)
        Image::load(paths[std::size_t(i)]);
    Image::load(paths[0]);  // touch the oldest: file 1 becomes the least recently used
    Image::load(paths[64]);
    EXPECT_EQ(imageCacheStats().entries, 64u);
    EXPECT_TRUE(imageCacheContains(paths[0]));
    EXPECT_FALSE(imageCacheContains(paths[1]));
    EXPECT_TRUE(imageCacheContains(paths[64]));
}

TEST_F(ImageCacheTest, ByteBudgetEvictsTheLeastRecentlyUsed) {
    std::vector<std::string> paths;
    for (int i = 0; i < 17; ++i)
        paths.push_back(svgFile("big" + std::to_string(i), 1024, 1024));  // 4 MiB each
    for (int i = 0; i < 16; ++i)
        Image::load(paths[std::size_t(i)]);
    EXPECT_EQ(imageCacheStats().bytes, kImageCacheMaxBytes);
    Image::load(paths[16]);
    EXPECT_EQ(imageCacheStats().entries, 16u);
    EXPECT_FALSE(imageCacheContains(paths[0]));
    EXPECT_TRUE(imageCacheContains(paths[1]));
    EXPECT_TRUE(imageCacheContains(paths[16]));
}

TEST_F(ImageCacheTest, ImageLargerThanTheBudgetIsReturnedButNotCached) {
    const std::string small = svgFile("small", 4, 4);
    const std::string huge = svgFile("huge", 5000, 4000);  // 80 MB charged
    Image::load(small);
    auto image = Image::load(huge);
    EXPECT_EQ(image->width(), 5000.0f);
    EXPECT_FALSE(imageCacheContains(huge));
    EXPECT_TRUE(imageCacheContains(small));  // nothing was evicted for it
    EXPECT_NE(Image::load(huge), image);
}

TEST_F(ImageCacheTest, TwoThreadsLoadingOneFileLeaveOneEntry) {
    const std::string svg = svgFile("shared", 32, 32);
    std::shared_ptr<Image> a, b;
    std::thread first([&] { a = Image::load(svg); });
    std::thread second([&] { b = Image::load(svg); });
    first.join();
    second.join();
    ASSERT_FALSE(a->empty());
    ASSERT_FALSE(b->empty());
    EXPECT_EQ(imageCacheStats().entries, 1u);
    auto cached = Image::load(svg);
    EXPECT_TRUE(cached == a || cached == b);
}

TEST_F(ImageCacheTest, ClearKeepsHandedOutImagesUsable) {
    const std::string png = pngFile("kept", 4, 4);
    auto before = Image::load(png);
    clearImageCache();
    EXPECT_EQ(imageCacheStats().entries, 0u);
    EXPECT_EQ(imageCacheStats().bytes, 0u);
    const SurfaceSnapshot shot =
        test::renderOffscreen(4, 4, [&](Canvas& canvas) { canvas.drawImage(*before, 0, 0, 4, 4, nullptr, 1.0f); });
    EXPECT_EQ(test::pixelAt(shot, 1, 1).g, 255);
    auto after = Image::load(png);
    EXPECT_NE(after, before);
    EXPECT_FALSE(after->empty());
}

}  // namespace
}  // namespace lumo
