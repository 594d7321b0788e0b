#pragma once
// Fitting an image to the system recognizer, which refuses an image wider or taller than its largest
// dimension: a moderately large image is scaled down as a whole; one far longer than wide (a long
// screenshot) is cut into overlapping pieces along its length, each scaled so its short side fits,
// and the lines read from neighbouring pieces are joined without the ones read twice in the overlap.

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "capture/image/image_buffer.h"

namespace quorv {

// The longest the system recognizer may take for one piece before it is cancelled.
inline constexpr std::chrono::milliseconds kOcrPieceTimeout{30'000};
// Scaling a whole image further down than this makes its text too small to read: it is cut instead.
inline constexpr double kOcrMinWholeScale = 0.5;
// The overlap of two neighbouring pieces, in pixels of the source image (capped at a quarter piece).
inline constexpr std::int32_t kOcrPieceOverlap = 200;
inline constexpr std::size_t kOcrMaxPieces = 64;
// At most this many lines at the start of a piece are compared with the end of the text so far.
inline constexpr std::size_t kOcrMaxRepeatedLines = 12;

// A rectangle of the source image.
struct OcrPiece {
    std::int32_t x = 0;
    std::int32_t y = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    friend bool operator==(const OcrPiece&, const OcrPiece&) = default;
};

struct OcrPlan {
    bool ok = false;               // false: no plan fits (empty image, no limit, too many pieces)
    double scale = 1.0;            // applied to every piece
    std::vector<OcrPiece> pieces;  // in reading order, top to bottom or left to right
};

// The pieces of a width x height image for a recognizer that takes at most maxDimension pixels a side.
// Every scaled piece (floor of its sides times scale, at least 1) is at most maxDimension a side.
OcrPlan PlanOcrPieces(std::int32_t width, std::int32_t height, std::uint32_t maxDimension);

// The piece of the image scaled by `scale` (each output word the average of the source words it
// covers, channel by channel); empty for a piece outside the image or an invalid image.
PixelImage OcrPieceImage(const PixelImage& image, const OcrPiece& piece, double scale);

// The lines of every piece in order; where a piece begins with lines that end the text so far (read
// again in the overlap), those are left out once.
std::vector<std::wstring> JoinOcrPieceLines(const std::vector<std::vector<std::wstring>>& pieces);

}  // namespace quorv
