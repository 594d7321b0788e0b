#include <windows.h>

#include <wincodec.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumo/platform/graphics_factories_win.h"
#include "lumo/platform/render_caches.h"
#include "lumo/platform/text_atlas.h"
#include "lumo/platform/text_bitmap_sheet_win.h"
#include "lumo/platform/text_draw.h"
#include "lumo/platform/text_layout.h"
#include "lumo/platform/text_raster_win.h"
#include "pixel_support.h"
#include "text_raster_case_win.h"

namespace lumo {
namespace {

using Microsoft::WRL::ComPtr;

int channel(std::uint32_t pixel, int shift) {
    return static_cast<int>((pixel >> shift) & 0xFF);
}

// Writes a job's pixels as a PPM over white for a look, where QUORV_TEXT_RASTER_DUMP names a folder.
void dump(const TextBitmapJob& job, const std::string& name) {
    const char* folder = std::getenv("QUORV_TEXT_RASTER_DUMP");
    if (!folder)
        return;
    std::FILE* f = std::fopen((std::string(folder) + "/" + name + ".ppm").c_str(), "wb");
    if (!f)
        return;
    std::fprintf(f, "P6\n%u %u\n255\n", job.width, job.height);
    for (std::uint32_t p : job.pixels) {
        const int a = channel(p, 24);
        const unsigned char rgb[3] = {static_cast<unsigned char>(channel(p, 16) + 255 - a),
                                      static_cast<unsigned char>(channel(p, 8) + 255 - a),
                                      static_cast<unsigned char>(channel(p, 0) + 255 - a)};
        std::fwrite(rgb, 1, 3, f);
    }
    std::fclose(f);
}

// DirectWrite's own rasteriser draws what the Direct2D text pass draws: the same pixels inked, the same
// colours, the same ink in total; only edge pixels may differ by anti-aliasing.
TEST(TextRasterTest, DrawsWhatDirect2DDraws) {
    ComPtr<IWICImagingFactory> wic;
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    ASSERT_HRESULT_SUCCEEDED(
        CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_PPV_ARGS(&wic)));
    const TextFontRange red = RedUnderlinedRange();
    const RasterCase cases[] = {
        {"label", "Total Keys", "default", 14, 400, 1.0f, 3, 3, {}},
        {"bold fraction", "Shift + PgDn", "default", 13.5f, 700, 1.0f, 3.4f, 3.7f, {}},
        {"mono scaled", "F10 1,234", "Consolas", 11, 400, 1.5f, 3, 3, {}},
        {"large", "Wg", "default", 48, 400, 1.0f, 3, 3, {}},
        {"coloured range", "the red word", "default", 16, 400, 2.0f, 3.25f, 3, {red}},
        {"right to left", "\xD7\xAA\xD7\x95\xD7\x95\xD7\x99\xD7\xAA \xD7\x9E\xD7\x99\xD7\x9E", "default", 20, 400,
         1.0f, 3.6f, 3, {}, 1},
    };
    for (const RasterCase& c : cases) {
        SCOPED_TRACE(c.name);
        TextLayout keepOurs, keepSystem;
        TextBitmapJob ours = jobFor(c, keepOurs), system = jobFor(c, keepSystem);
        ASSERT_TRUE(ours.layout && system.layout);
        ASSERT_EQ(rasterizeTextBitmap(ours, c.scale), TextRasterResult::Drawn);
        const TextAtlasPlan plan = planTextAtlas({{system.width, system.height}}, 1024, 1 << 22);
        if (!renderTextBitmapSheet(wic.Get(), plan.sheets[0], {&system}, plan.places, c.scale)) {
            // Direct2D draws on an OpenGL device, which needs a display; the rasteriser under test does not.
            GTEST_SKIP() << "Direct2D cannot render into a bitmap here; nothing to compare with";
        }
        dump(ours, std::string(c.name) + "-dwrite");
        dump(system, std::string(c.name) + "-d2d");

        int inkedBoth = 0, inkedOne = 0, worst = 0;
        double inkOurs = 0, inkSystem = 0;
        bool reddish = false;
        for (std::size_t p = 0; p < ours.pixels.size(); ++p) {
            const int a = channel(ours.pixels[p], 24), b = channel(system.pixels[p], 24);
            inkOurs += a, inkSystem += b;
            if (a > 64 && b > 64)
                ++inkedBoth;
            else if (a > 64 || b > 64)
                ++inkedOne;
            worst = std::max(worst, std::abs(a - b));
            reddish = reddish || (a == 255 && channel(ours.pixels[p], 16) > 150 && channel(ours.pixels[p], 0) < 40);
        }
        EXPECT_GT(inkedBoth, 20);
        EXPECT_LE(inkedOne, inkedBoth / 8) << "worst alpha difference " << worst;
        EXPECT_NEAR(inkOurs, inkSystem, inkSystem * 0.12);
        EXPECT_EQ(reddish, !c.ranges.empty());
    }
    if (SUCCEEDED(com))
        CoUninitialize();
}

// Plain text never goes to Direct2D.
TEST(TextRasterTest, PlainTextTakesNoSystemPass) {
    resetRenderCaches();
    const TextBitmapCacheStats before = textBitmapCacheStats();
    const SurfaceSnapshot shot = test::renderOffscreen(200, 40, [](Canvas& canvas) {
        canvas.drawText("no rendering device", 4, 6, Font("default", 15), test::solid(0, 0, 0));
    });
    const TextBitmapCacheStats after = textBitmapCacheStats();
    EXPECT_EQ(after.rendered - before.rendered, 1u);
    EXPECT_EQ(after.systemPasses, before.systemPasses);
}

}  // namespace
}  // namespace lumo
