// The image argument of a script's pin or editor request. ParseImageArgument on the data URL of a
// 1920 x 1080 PNG (prefix, Base64 decode, signature and header checks, a full decode) is measured
// against the plain Base64 decode and PNG decode of the same text, the least any check with a full
// decode costs.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "actions/runtime/runtime_api.h"
#include "app/util/text_conversion.h"
#include "capture/image/image_codecs.h"
#include "capture/image/png_data_url.h"
#include "capture/runtime_api_images.h"

namespace {

constexpr int kArgumentWidth = 1920;
constexpr int kArgumentHeight = 1080;

// A desktop-like screen: flat panels, a gradient bar and some text-like noise.
std::string ScreenDataUrl() {
    quorv::PixelImage image{kArgumentWidth, kArgumentHeight,
                            std::vector<std::uint32_t>(static_cast<std::size_t>(kArgumentWidth) * kArgumentHeight)};
    for (int y = 0; y < kArgumentHeight; ++y) {
        for (int x = 0; x < kArgumentWidth; ++x) {
            const std::uint32_t shade = (x / 480 + y / 270) % 2 == 0 ? 0xF3 : 0xD8;
            const bool glyph = y % 24 < 14 && ((x * 7 + y * 13) % 11) < 3 && x % 480 > 40 && x % 480 < 400;
            const std::uint32_t b = glyph ? 0x20 : shade;
            const std::uint32_t g = glyph ? 0x20 : (y < 40 ? static_cast<std::uint32_t>(x / 8) & 0xFF : shade);
            const std::uint32_t r = glyph ? 0x20 : shade;
            image.pixels[static_cast<std::size_t>(y) * kArgumentWidth + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return quorv::MakePngDataUrl(quorv::Utils::EncodePng(image, quorv::NoErrorReports()));
}

void BM_ParseImageArgument(benchmark::State& state) {
    const nlohmann::json args = {{"image", ScreenDataUrl()}};
    quorv::RuntimeApiServices services;
    quorv::WireRuntimeApiImageDecoder(services, quorv::NoErrorReports());
    for (auto _ : state) {
        nlohmann::json value = quorv::RuntimeApi::ParseImageArgument(args, services);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseImageArgument)->Unit(benchmark::kMillisecond);

// Reference: Base64 decode and PNG decode of the same text.
void BM_Base64AndPngDecode(benchmark::State& state) {
    const std::string text = ScreenDataUrl();
    for (auto _ : state) {
        const std::vector<std::uint8_t> bytes = quorv::Base64Decode(std::string_view(text).substr(22));
        auto image = quorv::Utils::DecodeImage(bytes, quorv::NoErrorReports());
        if (!image)
            state.SkipWithError("no image");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Base64AndPngDecode)->Unit(benchmark::kMillisecond);

}  // namespace
