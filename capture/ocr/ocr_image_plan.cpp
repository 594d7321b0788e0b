#include "capture/ocr/ocr_image_plan.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <string_view>

namespace quorv {
namespace {

std::int32_t ScaledSide(std::int32_t side, double scale) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::floor(side * scale)));
}

std::wstring_view Trimmed(const std::wstring& line) {
    std::wstring_view view(line);
    while (!view.empty() && std::iswspace(view.front()))
        view.remove_prefix(1);
    while (!view.empty() && std::iswspace(view.back()))
        view.remove_suffix(1);
    return view;
}

}  // namespace

OcrPlan PlanOcrPieces(std::int32_t width, std::int32_t height, std::uint32_t maxDimension) {
    OcrPlan plan;
    if (width < 1 || height < 1 || maxDimension < 1)
        return plan;
    const auto limit = static_cast<std::int64_t>(maxDimension);
    if (width <= limit && height <= limit) {
        plan.ok = true;
        plan.pieces.push_back({0, 0, width, height});
        return plan;
    }
    const bool tall = height >= width;
    const std::int32_t longSide = tall ? height : width;
    const std::int32_t shortSide = tall ? width : height;
    const double whole = static_cast<double>(limit) / longSide;
    if (whole >= kOcrMinWholeScale) {
        plan.ok = true;
        plan.scale = whole;
        plan.pieces.push_back({0, 0, width, height});
        return plan;
    }
    plan.scale = shortSide > limit ? static_cast<double>(limit) / shortSide : 1.0;
    // The longest run of source pixels whose scaled length still fits.
    std::int32_t length = static_cast<std::int32_t>(std::floor(limit / plan.scale));
    while (length > 1 && ScaledSide(length, plan.scale) > limit)
        --length;
    const std::int32_t overlap = std::min(kOcrPieceOverlap, length / 4);
    const std::int32_t step = length - overlap;
    for (std::int64_t start = 0;; start += step) {
        const auto begin = static_cast<std::int32_t>(std::min<std::int64_t>(start, longSide - length));
        plan.pieces.push_back(tall ? OcrPiece{0, begin, width, length} : OcrPiece{begin, 0, length, height});
        if (plan.pieces.size() > kOcrMaxPieces) {
            plan.pieces.clear();
            return plan;
        }
        if (begin + length >= longSide)
            break;
    }
    plan.ok = true;
    return plan;
}

PixelImage OcrPieceImage(const PixelImage& image, const OcrPiece& piece, double scale) {
    PixelImage out;
    if (piece.width < 1 || piece.height < 1 || piece.x < 0 || piece.y < 0 ||
        static_cast<std::int64_t>(piece.x) + piece.width > image.width ||
        static_cast<std::int64_t>(piece.y) + piece.height > image.height || !image.IsValid() || !(scale > 0.0) ||
        scale > 1.0)
        return out;
    out.width = ScaledSide(piece.width, scale);
    out.height = ScaledSide(piece.height, scale);
    out.pixels.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height), 0);
    for (std::int32_t oy = 0; oy < out.height; ++oy) {
        const std::int32_t y0 = piece.y + static_cast<std::int32_t>(std::floor(oy / scale));
        const std::int32_t y1 =
            std::min(piece.y + piece.height,
                     std::max(y0 + 1, piece.y + static_cast<std::int32_t>(std::floor((oy + 1) / scale))));
        for (std::int32_t ox = 0; ox < out.width; ++ox) {
            const std::int32_t x0 = piece.x + static_cast<std::int32_t>(std::floor(ox / scale));
            const std::int32_t x1 =
                std::min(piece.x + piece.width,
                         std::max(x0 + 1, piece.x + static_cast<std::int32_t>(std::floor((ox + 1) / scale))));
            std::uint64_t sums[4] = {0, 0, 0, 0};
            for (std::int32_t y = y0; y < y1; ++y) {
                const std::uint32_t* row =
                    image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
                for (std::int32_t x = x0; x < x1; ++x)
                    for (int c = 0; c < 4; ++c)
                        sums[c] += (row[x] >> (8 * c)) & 0xFFu;
            }
            const std::uint64_t count = static_cast<std::uint64_t>(y1 - y0) * static_cast<std::uint64_t>(x1 - x0);
            std::uint32_t word = 0;
            for (int c = 0; c < 4; ++c)
                word |= static_cast<std::uint32_t>((sums[c] + count / 2) / count) << (8 * c);
            out.pixels[static_cast<std::size_t>(oy) * static_cast<std::size_t>(out.width) +
                       static_cast<std::size_t>(ox)] = word;
        }
    }
    return out;
}

std::vector<std::wstring> JoinOcrPieceLines(const std::vector<std::vector<std::wstring>>& pieces) {
    std::vector<std::wstring> joined;
    for (const std::vector<std::wstring>& lines : pieces) {
        std::size_t repeated = 0;
        const std::size_t most = std::min({joined.size(), lines.size(), kOcrMaxRepeatedLines});
        for (std::size_t count = most; count > 0; --count) {
            const bool same =
                std::equal(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(count),
                           joined.end() - static_cast<std::ptrdiff_t>(count), joined.end(),
                           [](const std::wstring& a, const std::wstring& b) { return Trimmed(a) == Trimmed(b); });
            if (same) {
                repeated = count;
                break;
            }
        }
        joined.insert(joined.end(), lines.begin() + static_cast<std::ptrdiff_t>(repeated), lines.end());
    }
    return joined;
}

}  // namespace quorv
