// QR decoding of a full-screen capture. DecodeQrCode on a 1920 x 1080 desktop-like image with one code
// (grey conversion from the capture's premultiplied words, detection, decoding; the code is found in the first pass) is measured
// against quirc alone on the same image already in grey, the least any decoder built on quirc costs.

#include <benchmark/benchmark.h>

#include <quirc.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "capture/qr/qr_codec.h"

namespace {

constexpr int kQrWidth = 1920;
constexpr int kQrHeight = 1080;

// Flat panels with a few edges and one code of 5 pixels per module at (700, 300).
quorv::PixelImage Capture() {
    quorv::PixelImage image;
    image.width = kQrWidth;
    image.height = kQrHeight;
    image.pixels.resize(static_cast<std::size_t>(kQrWidth) * kQrHeight);
    for (int y = 0; y < kQrHeight; ++y) {
        for (int x = 0; x < kQrWidth; ++x) {
            const std::uint32_t shade = (x / 480 + y / 270) % 2 == 0 ? 0xF3 : 0xD8;
            image.pixels[static_cast<std::size_t>(y) * kQrWidth + x] = 0xFF000000u | shade * 0x010101u;
        }
    }
    const qrcodegen::QrCode code = quorv::EncodeQrModules("https://127.0.0.1/bench?code=qr-decode-benchmark");
    const int scale = 5;
    const int left = 700;
    const int top = 300;
    const int side = (code.getSize() + 8) * scale;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const int mx = x / scale - 4;
            const int my = y / scale - 4;
            const bool dark =
                mx >= 0 && my >= 0 && mx < code.getSize() && my < code.getSize() && code.getModule(mx, my);
            image.pixels[static_cast<std::size_t>(top + y) * kQrWidth + (left + x)] = dark ? 0xFF000000u : 0xFFFFFFFFu;
        }
    }
    return image;
}

void BM_DecodeQrCode(benchmark::State& state) {
    const quorv::PixelImage image = Capture();
    for (auto _ : state) {
        std::string text = quorv::DecodeQrCode(image);
        if (text.empty())
            state.SkipWithError("no code read");
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_DecodeQrCode)->Unit(benchmark::kMillisecond);

// Reference: quirc on the grey image, one detection and one decode.
void BM_QuircAloneOnGrey(benchmark::State& state) {
    const quorv::PixelImage image = Capture();
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(kQrWidth) * kQrHeight);
    for (std::size_t i = 0; i < grey.size(); ++i)
        grey[i] = static_cast<std::uint8_t>(image.pixels[i] >> 8);
    quirc* decoder = quirc_new();
    quirc_resize(decoder, kQrWidth, kQrHeight);
    for (auto _ : state) {
        std::uint8_t* buffer = quirc_begin(decoder, nullptr, nullptr);
        std::memcpy(buffer, grey.data(), grey.size());
        quirc_end(decoder);
        quirc_code code{};
        quirc_data data{};
        bool read = false;
        for (int i = 0; i < quirc_count(decoder) && !read; ++i) {
            quirc_extract(decoder, i, &code);
            read = quirc_decode(&code, &data) == QUIRC_SUCCESS;
        }
        if (!read)
            state.SkipWithError("no code read");
        benchmark::DoNotOptimize(data);
    }
    quirc_destroy(decoder);
}
BENCHMARK(BM_QuircAloneOnGrey)->Unit(benchmark::kMillisecond);

}  // namespace
