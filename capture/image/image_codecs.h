#pragma once
// The image codecs every capture tool, the scripts' runtime API and device sharing call. They keep
// no state, run on any thread and never throw: a failure gives an empty result (recorded in the
// error reports the caller hands over, and the debug log, where noted). Windows encodes and decodes with the system's
// codecs; the native build with libpng (capture/image/libpng_codec.h).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "app/telemetry/error_reports.h"
#include "capture/image/image_buffer.h"

namespace quorv {

namespace Utils {

// A complete opaque 24-bit RGB PNG file of the image (the files the program saves): the colours
// straight (a translucent pixel's divided by its alpha), the alpha dropped. Empty, with an
// error-report event, for an image that fails CheckEncodeInput or an encoder failure; a refused
// size allocates nothing.
std::vector<std::uint8_t> EncodePng(const PixelImage& image, ErrorReports& reports);

// The first frame of an image file of any format the system reads, its straight alpha multiplied in
// (rounded; opaque pixels as they are); nothing, with an error-report event, when the bytes do not
// decode or hold more than kMaxPixelImagePixels pixels or 0x1FFFFFFF columns.
std::optional<PixelImage> DecodeImage(const std::vector<std::uint8_t>& bytes, ErrorReports& reports);

// The error-report category of the image codecs.
inline constexpr std::string_view kImageReportCategory = "image_codec";

// Records an error-report event of the image codecs naming the failed step.
void ReportImageError(ErrorReports& reports, std::string_view step);

}  // namespace Utils

// The first frame of an encoded image as premultiplied words; invalid for a null pointer, no bytes,
// more than 0xFFFFFFFF bytes, bytes that do not decode, or more than kMaxPixelImagePixels pixels.
PixelImage DecodePixelImage(const std::uint8_t* data, std::size_t size);

// A PNG file with straight alpha of a valid image of at most kMaxPixelImagePixels pixels (the
// alpha channel is kept); empty on failure.
std::vector<std::uint8_t> EncodePixelImagePng(const PixelImage& image);

}  // namespace quorv
