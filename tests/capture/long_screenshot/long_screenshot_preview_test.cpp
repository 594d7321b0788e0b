#include "capture/long_screenshot/long_screenshot_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "capture/synthetic_page.h"

namespace quorv {
namespace {

using testing::SyntheticPage;

constexpr std::int32_t kPreviewWidth = 203;  // not a multiple of any block side
constexpr PreviewBox kPreviewBox{40, 60};

// Grows `image` to `height` rows and gives every row from `first` down the page's rows of that
// seed, so that rows a frame gives again differ from what the preview saw.
void WritePreviewRows(Utils::ImageBuffer& image, std::int32_t first, std::int32_t height, std::uint32_t seed) {
    const SyntheticPage page = SyntheticPage::Textured(kPreviewWidth, height, seed);
    image.width = kPreviewWidth;
    image.stride = kPreviewWidth * 4;
    image.height = height;
    image.pixels.resize(static_cast<std::size_t>(image.stride) * height);
    std::memcpy(image.pixels.data() + static_cast<std::size_t>(first) * image.stride,
                page.pixels.data() + static_cast<std::size_t>(first) * image.stride,
                static_cast<std::size_t>(height - first) * image.stride);
}

bool SamePreview(const Utils::ImageBuffer& a, const Utils::ImageBuffer& b) {
    return a.width == b.width && a.height == b.height && a.stride == b.stride && a.pixels == b.pixels;
}

TEST(LongScreenshotPreviewTest, KeptUpToDateEqualsBuiltFromScratch) {
    // Appends of a few rows, appends that give a held band again (first row above the old bottom),
    // and growth through coarser blocks (sides 4, 16 and 64 for this box).
    struct Step {
        std::int32_t height;
        std::int32_t firstChanged;
    };
    const Step steps[] = {{90, 0},     {92, 90},     {130, 85},    {400, 130},  {403, 380},
                          {1500, 403}, {1530, 1490}, {4000, 1530}, {4002, 3990}};
    Utils::ImageBuffer image;
    LongScreenshotPreview kept;
    std::uint32_t seed = 3;
    for (const Step& step : steps) {
        WritePreviewRows(image, step.firstChanged, step.height, ++seed);
        const Utils::ImageBuffer* updated = kept.Update(image, step.firstChanged, kPreviewBox);
        LongScreenshotPreview fresh;
        const Utils::ImageBuffer* scratch = fresh.Update(image, 0, kPreviewBox);
        ASSERT_NE(updated, nullptr) << step.height;
        ASSERT_NE(scratch, nullptr) << step.height;
        const std::optional<PreviewBox> size =
            FitImageSize(kPreviewWidth, step.height, kPreviewBox.width, kPreviewBox.height);
        ASSERT_TRUE(size);
        EXPECT_EQ(updated->width, size->width) << step.height;
        EXPECT_EQ(updated->height, size->height) << step.height;
        EXPECT_TRUE(SamePreview(*updated, *scratch))
            << "after growing to " << step.height << " rows from row " << step.firstChanged;
    }
}

// The exact area-weighted mean of the source pixels under each preview pixel, channel by channel.
std::vector<double> ExactPreviewAreaMean(const Utils::ImageBuffer& image, PreviewBox size) {
    std::vector<double> out(static_cast<std::size_t>(size.width) * size.height * 3, 0.0);
    const double stepX = static_cast<double>(image.width) / size.width;
    const double stepY = static_cast<double>(image.height) / size.height;
    for (std::int32_t ty = 0; ty < size.height; ++ty) {
        const double y0 = ty * stepY;
        const double y1 = std::min<double>(image.height, (ty + 1) * stepY);
        for (std::int32_t tx = 0; tx < size.width; ++tx) {
            const double x0 = tx * stepX;
            const double x1 = std::min<double>(image.width, (tx + 1) * stepX);
            double* sum = out.data() + (static_cast<std::size_t>(ty) * size.width + tx) * 3;
            for (std::int32_t y = static_cast<std::int32_t>(y0); y < y1; ++y) {
                const double wy = std::min<double>(y + 1, y1) - std::max<double>(y, y0);
                for (std::int32_t x = static_cast<std::int32_t>(x0); x < x1; ++x) {
                    const double w = wy * (std::min<double>(x + 1, x1) - std::max<double>(x, x0));
                    const std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4;
                    for (int c = 0; c < 3; ++c)
                        sum[c] += w * p[c];
                }
            }
            for (int c = 0; c < 3; ++c)
                sum[c] /= (x1 - x0) * (y1 - y0);
        }
    }
    return out;
}

TEST(LongScreenshotPreviewTest, StaysCloseToTheExactAreaMeanAndIsOpaque) {
    // A block is taken as evenly coloured where a preview pixel covers part of it; on sharp text
    // lines that moves a pixel by a few levels. Bounds: at most 5 levels on average and 64 at worst.
    const SyntheticPage lines = testing::NumberedLinesPage(kPreviewWidth, 120, 18);
    for (std::int32_t height : {60, 300, 1000, 2160}) {
        const Utils::ImageBuffer image = lines.Capture(0, height);
        LongScreenshotPreview preview;
        const Utils::ImageBuffer* scaled = preview.Update(image, 0, kPreviewBox);
        ASSERT_NE(scaled, nullptr);
        const std::vector<double> exact = ExactPreviewAreaMean(image, {scaled->width, scaled->height});
        double total = 0;
        double worst = 0;
        bool opaque = true;
        for (std::size_t i = 0, p = 0; p < scaled->pixels.size(); p += 4) {
            for (int c = 0; c < 3; ++c, ++i) {
                const double difference = std::abs(exact[i] - scaled->pixels[p + c]);
                total += difference;
                worst = std::max(worst, difference);
            }
            opaque = opaque && scaled->pixels[p + 3] == 255;
        }
        EXPECT_LE(total / static_cast<double>(exact.size()), 5.0) << height;
        EXPECT_LE(worst, 64.0) << height;
        EXPECT_TRUE(opaque) << height;
    }
}

TEST(LongScreenshotPreviewTest, FramesOfManySizesKeepItEqualToOneBuiltFromScratch) {
    // Widths that are and are not multiples of a block side, boxes that bind by width or by height
    // (so the scale changes with every frame once the image is tall), frames of 1 to 200 rows, some
    // giving a band above the old bottom again, through several coarser block sides. The kept preview
    // must be the one built from scratch, pixel for pixel (the block sums are the same integers). Random
    // texture, so that a block summed from the wrong rows or columns shows.
    struct Case {
        std::int32_t width;
        PreviewBox box;
    };
    const Case cases[] = {{203, {40, 60}}, {64, {220, 320}}, {517, {13, 500}}, {300, {120, 100}}, {7, {3, 2}}};
    for (const Case& c : cases) {
        testing::PageRandom random(static_cast<std::uint32_t>(c.width));
        const SyntheticPage page = SyntheticPage::Textured(c.width, 2600, static_cast<std::uint32_t>(c.box.height));
        Utils::ImageBuffer image = page.Capture(0, 30);
        LongScreenshotPreview kept;
        ASSERT_NE(kept.Update(image, 0, c.box), nullptr);
        while (image.height < 2000) {
            const std::int32_t added = 1 + static_cast<std::int32_t>(random.Next() % 200);
            const std::int32_t again = random.Next() % 3 == 0 ? static_cast<std::int32_t>(random.Next() % 40) : 0;
            const std::int32_t first = std::max(0, image.height - again);
            // Rows above `first` stay as the preview saw them; the rest come from another part of the page.
            const std::int32_t height = image.height + added;
            const Utils::ImageBuffer rows =
                page.Capture(first + static_cast<std::int32_t>(random.Next() % 500), height - first);
            image.pixels.resize(static_cast<std::size_t>(height) * image.stride);
            std::memcpy(image.pixels.data() + static_cast<std::size_t>(first) * image.stride, rows.pixels.data(),
                        rows.pixels.size());
            image.height = height;
            const Utils::ImageBuffer* updated = kept.Update(image, first, c.box);
            LongScreenshotPreview fresh;
            const Utils::ImageBuffer* scratch = fresh.Update(image, 0, c.box);
            ASSERT_NE(updated, nullptr);
            ASSERT_NE(scratch, nullptr);
            ASSERT_TRUE(SamePreview(*updated, *scratch))
                << c.width << " wide, box " << c.box.width << " x " << c.box.height << ", " << image.height
                << " rows from row " << first;
        }
    }
}

TEST(LongScreenshotPreviewTest, AnImageThatFitsIsShownAsItIs) {
    const SyntheticPage page = SyntheticPage::Textured(30, 50, 9);
    const Utils::ImageBuffer image = page.Capture(0, 50, 8);  // with padding at each row's end
    LongScreenshotPreview preview;
    const Utils::ImageBuffer* shown = preview.Update(image, 0, kPreviewBox);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->width, 30);
    ASSERT_EQ(shown->height, 50);
    for (std::int32_t y = 0; y < 50; ++y) {
        for (std::int32_t x = 0; x < 30; ++x) {
            const std::uint8_t* in = image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4;
            const std::uint8_t* out = shown->pixels.data() + static_cast<std::size_t>(y) * shown->stride + x * 4;
            ASSERT_EQ(std::memcmp(in, out, 3), 0) << x << ", " << y;
        }
    }
}

TEST(LongScreenshotPreviewTest, UnusableInputGivesNothingAndTheNextImageIsSummedWhole) {
    LongScreenshotPreview preview;
    Utils::ImageBuffer image;
    WritePreviewRows(image, 0, 300, 21);
    ASSERT_NE(preview.Update(image, 0, kPreviewBox), nullptr);
    Utils::ImageBuffer missingRows = image;
    missingRows.pixels.resize(missingRows.pixels.size() - 1);
    EXPECT_EQ(preview.Update(missingRows, 300, kPreviewBox), nullptr);
    EXPECT_EQ(preview.Update(image, 300, {0, 60}), nullptr);
    EXPECT_EQ(preview.Update(Utils::ImageBuffer{}, 300, kPreviewBox), nullptr);
    // Told that only rows from 299 changed, but everything did: what was summed before is gone.
    WritePreviewRows(image, 0, 300, 22);
    const Utils::ImageBuffer* after = preview.Update(image, 299, kPreviewBox);
    LongScreenshotPreview fresh;
    ASSERT_NE(after, nullptr);
    EXPECT_TRUE(SamePreview(*after, *fresh.Update(image, 0, kPreviewBox)));
    // A new box sums the whole image too.
    WritePreviewRows(image, 0, 300, 23);
    const Utils::ImageBuffer* wider = preview.Update(image, 299, {50, 60});
    LongScreenshotPreview freshWider;
    ASSERT_NE(wider, nullptr);
    EXPECT_TRUE(SamePreview(*wider, *freshWider.Update(image, 0, {50, 60})));
}

}  // namespace
}  // namespace quorv
