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
    quorv::Utils::ImageBuffer image;
    image.width = kArgumentWidth;
    image.height = kArgumentHeight;
    image.stride = kArgumentWidth * 4;
    image.pixels.resize(static_cast<std::size_t>(image.stride) * kArgumentHeight);
    for (int y = 0; y < kArgumentHeight; ++y) {
        for (int x = 0; x < kArgumentWidth; ++x) {
            std::uint8_t* p = image.pixels.data() + static_cast<std::size_t>(y) * image.stride + x * 4;
            const std::uint8_t shade = (x / 480 + y / 270) % 2 == 0 ? 0xF3 : 0xD8;
            const bool glyph = y % 24 < 14 && ((x * 7 + y * 13) % 11) < 3 && x % 480 > 40 && x % 480 < 400;
            p[0] = glyph ? 0x20 : shade;
            p[1] = glyph ? 0x20 : static_cast<std::uint8_t>(y < 40 ? x / 8 : shade);
            p[2] = glyph ? 0x20 : shade;
            p[3] = 0xFF;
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
