#include "capture/qr/qr_codec.h"

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include <quirc.h>

namespace quorv {

namespace {

struct QuircDeleter {
    void operator()(quirc* decoder) const { quirc_destroy(decoder); }
};

// The payload of the first code of the current detection that decodes, as it is stored.
bool ReadFirstCode(quirc* decoder, std::string& payload) {
    const int count = quirc_count(decoder);
    for (int i = 0; i < count; ++i) {
        quirc_code code{};
        quirc_data data{};
        quirc_extract(decoder, i, &code);
        if (quirc_decode(&code, &data) != QUIRC_SUCCESS) {
            quirc_flip(&code);
            if (quirc_decode(&code, &data) != QUIRC_SUCCESS)
                continue;
        }
        if (data.payload_len <= 0)
            continue;
        const std::string_view bytes(reinterpret_cast<const char*>(data.payload),
                                     static_cast<std::size_t>(data.payload_len));
        const bool shiftJis = data.data_type == QUIRC_DATA_TYPE_KANJI || data.eci == QUIRC_ECI_SHIFT_JIS;
        payload = shiftJis ? ShiftJisToUtf8(bytes) : std::string(bytes);
        return true;
    }
    return false;
}

}  // namespace

std::string CutQrText(std::string_view text) {
    std::size_t n = text.size() < kQrTextLimit ? text.size() : kQrTextLimit;
    if (text.size() > kQrTextLimit) {
        for (std::size_t steps = 0; steps < kQrTextLimit && n > 0; ++steps) {
            const auto byte = static_cast<unsigned char>(text[n]);
            if (byte < 0x80 || byte > 0xBF)
                break;
            --n;
        }
    }
    return std::string(text.substr(0, n));
}

qrcodegen::QrCode EncodeQrModules(const std::string& text) {
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    const std::vector<qrcodegen::QrSegment> segments{qrcodegen::QrSegment::makeBytes(bytes)};
    return qrcodegen::QrCode::encodeSegments(segments, qrcodegen::QrCode::Ecc::MEDIUM, qrcodegen::QrCode::MIN_VERSION,
                                             qrcodegen::QrCode::MAX_VERSION, -1, false);
}

std::string DecodeQrCode(const PixelImage& image) {
    if (!image.IsValid())
        return {};
    std::unique_ptr<quirc, QuircDeleter> decoder(quirc_new());
    if (!decoder || quirc_resize(decoder.get(), image.width, image.height) < 0)
        throw std::runtime_error("Cannot allocate QR decoder");

    std::string payload;
    for (int pass = 0; pass < 2; ++pass) {
        // The grey image goes straight into the decoder's buffer, which detection overwrites: the second
        // pass (light codes on a dark ground) converts again, inverted.
        const std::uint8_t flip = pass == 0 ? 0x00 : 0xFF;
        std::uint8_t* buffer = quirc_begin(decoder.get(), nullptr, nullptr);
        for (std::int32_t y = 0; y < image.height; ++y) {
            const std::uint32_t* row =
                image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
            std::uint8_t* out = buffer + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
            for (std::int32_t x = 0; x < image.width; ++x) {
                const std::uint32_t p = StraightPixel(row[x]);
                const std::uint32_t blue = p & 0xFFu;
                const std::uint32_t green = (p >> 8) & 0xFFu;
                const std::uint32_t red = (p >> 16) & 0xFFu;
                out[x] = static_cast<std::uint8_t>(((green * 150u + red * 77u + blue * 29u) >> 8) ^ flip);
            }
        }
        quirc_end(decoder.get());
        if (ReadFirstCode(decoder.get(), payload))
            return payload;
    }
    return {};
}

}  // namespace quorv
