#include "capture/long_screenshot/long_screenshot_stitcher.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <queue>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/util/debug_log.h"

namespace quorv {
namespace {

// Least overlap, in rows, at which a frame is matched against the stitched image.
constexpr std::int32_t kMinOverlapRows = 20;
// Coarse candidates refined, and how far around each.
constexpr std::size_t kRefinedCandidates = 12;
constexpr std::int32_t kRefineRadius = 4;
// A frame adds rows only when it brings at least this many.
constexpr std::int32_t kMinNewRows = 2;
// Placed frames in a row without new rows that mean the end of the page.
constexpr int kNoProgressFrames = 3;
// Sampling: about this many rows in the coarse pass; every n-th column per pass; every second
// row beyond this overlap in the fine pass.
constexpr std::int32_t kCoarseRows = 48;
constexpr std::int32_t kCoarseColumnStep = 16;
constexpr std::int32_t kFineColumnStep = 4;
constexpr std::int32_t kDenseRowLimit = 100;
// Texture test: points this far apart, and the least mean difference.
constexpr std::int32_t kDetailStep = 8;
constexpr std::int32_t kMinDetailHeight = 9;
constexpr double kMinDetail = 1.5;
constexpr double kNoOverlapCost = 255.0;

bool IsUsable(const Utils::ImageBuffer& image) {
    return image.width > 0 && image.height > 0 && static_cast<std::int64_t>(image.stride) >= image.width * 4ll &&
           image.pixels.size() >= static_cast<std::size_t>(image.height) * static_cast<std::size_t>(image.stride);
}

const std::uint8_t* Row(const Utils::ImageBuffer& image, std::int64_t y) {
    return image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.stride);
}

int Distance(std::uint8_t a, std::uint8_t b) {
    return std::abs(static_cast<int>(a) - static_cast<int>(b));
}

// Rows between sampled rows for an overlap of that many rows.
std::int64_t SampledRowStep(std::int64_t overlap, bool coarse) {
    const std::int64_t step = overlap <= kDenseRowLimit ? 1 : 2;
    return coarse ? std::max<std::int64_t>(step, (overlap + kCoarseRows - 1) / kCoarseRows) : step;
}

// The least sum of distances whose mean over count samples exceeds limit (sum / count > limit
// exactly as the division rounds), so that the running sums compare as integers; the largest
// value when no sum can.
std::uint64_t SumAbove(double limit, double count) {
    constexpr std::uint64_t kNever = std::numeric_limits<std::uint64_t>::max();
    if (!(limit * count < 1e15))
        return kNever;
    if (limit < 0)
        return 0;
    std::uint64_t sum = static_cast<std::uint64_t>(limit * count);
    while (sum > 0 && static_cast<double>(sum - 1) / count > limit)
        --sum;
    while (!(static_cast<double>(sum) / count > limit))
        ++sum;
    return sum;
}

// Sum of |a - b| over all bytes (a multiple of 16).
std::uint64_t PackedDistance(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
#if defined(__SSE2__)
    __m128i total = _mm_setzero_si128();
    for (std::size_t i = 0; i < bytes; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        total = _mm_add_epi64(total, _mm_sad_epu8(x, y));
    }
    return static_cast<std::uint64_t>(_mm_cvtsi128_si64(total)) +
           static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(total, total)));
#else
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < bytes; ++i)
        sum += Distance(a[i], b[i]);
    return sum;
#endif
}

// Sum of |a - b| over the blue, green and red bytes of the pixels at byte 0, step, 2 * step ...
// below end (step a multiple of 16).
std::uint64_t RowDistance(const std::uint8_t* a, const std::uint8_t* b, std::size_t end, std::size_t step) {
    std::uint64_t sum = 0;
    std::size_t i = 0;
#if defined(__SSE2__)
    // One sampled pixel per 16-byte load: its first three bytes are kept, the rest masked to 0.
    const __m128i mask = _mm_setr_epi8(-1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
    __m128i total = _mm_setzero_si128();
    for (; i + 16 <= end; i += step) {
        const __m128i x = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)), mask);
        const __m128i y = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)), mask);
        total = _mm_add_epi64(total, _mm_sad_epu8(x, y));
    }
    sum = static_cast<std::uint64_t>(_mm_cvtsi128_si64(total));
#endif
    for (; i < end; i += step)
        sum += Distance(a[i], b[i]) + Distance(a[i + 1], b[i + 1]) + Distance(a[i + 2], b[i + 2]);
    return sum;
}

// The image with rows packed at width * 4 bytes; empty for an unusable one.
Utils::ImageBuffer Packed(const Utils::ImageBuffer& image) {
    Utils::ImageBuffer packed;
    if (!IsUsable(image))
        return packed;
    packed.width = image.width;
    packed.height = image.height;
    packed.stride = image.width * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(packed.stride);
    packed.pixels.reserve(rowBytes * static_cast<std::size_t>(image.height));
    for (std::int32_t y = 0; y < image.height; ++y)
        packed.pixels.insert(packed.pixels.end(), Row(image, y), Row(image, y) + rowBytes);
    return packed;
}

// Orders candidates: lower cost first, the smaller offset first among equal costs.
bool Lower(const OverlapCandidate& a, const OverlapCandidate& b) {
    return a.score < b.score || (a.score == b.score && a.offset < b.offset);
}

}  // namespace

LongScreenshotStitcher::LongScreenshotStitcher(const Utils::ImageBuffer& initial, std::int32_t maxHeight)
    : image_(Packed(initial)), maxHeight_(maxHeight) {
    const std::size_t columns = (static_cast<std::size_t>(image_.width) + kCoarseColumnStep - 1) / kCoarseColumnStep;
    coarseRowBytes_ = (columns * 3 + 15) / 16 * 16;
    PackCoarseRows(image_, 0, image_.height, coarseRows_);
}

void LongScreenshotStitcher::PackCoarseRows(const Utils::ImageBuffer& source, std::int32_t first, std::int32_t count,
                                            std::vector<std::uint8_t>& out) const {
    std::size_t at = out.size();
    out.resize(at + coarseRowBytes_ * static_cast<std::size_t>(std::max(count, 0)), 0);
    for (std::int32_t y = first; y < first + count; ++y, at += coarseRowBytes_)
        PackCoarseRow(Row(source, y), out.data() + at);
}

void LongScreenshotStitcher::PackCoarseRow(const std::uint8_t* in, std::uint8_t* packed) const {
    const std::size_t columns = (static_cast<std::size_t>(image_.width) + kCoarseColumnStep - 1) / kCoarseColumnStep;
    for (std::size_t c = 0; c < columns; ++c, packed += 3) {
        const std::uint8_t* pixel = in + c * kCoarseColumnStep * 4;
        packed[0] = pixel[0];
        packed[1] = pixel[1];
        packed[2] = pixel[2];
    }
}

std::vector<std::uint8_t> LongScreenshotStitcher::PackCoarseFrame(const Utils::ImageBuffer& frame) const {
    std::vector<std::uint8_t> packed;
    if (frame.width != image_.width || !IsUsable(frame))
        return packed;
    // Only the rows some overlap samples: with a step of s rows, the multiples of s below the
    // largest overlap sampled at that step. The others stay zero.
    const std::int32_t rows = std::min(frame.height, image_.height);
    std::vector<std::int64_t> reach(static_cast<std::size_t>(SampledRowStep(rows, true)) + 1, 0);
    for (std::int64_t overlap = 1; overlap <= rows; ++overlap)
        reach[static_cast<std::size_t>(SampledRowStep(overlap, true))] = overlap;
    std::vector<bool> sampled(static_cast<std::size_t>(rows), false);
    for (std::size_t step = 1; step < reach.size(); ++step) {
        for (std::int64_t f = 0; f < reach[step]; f += static_cast<std::int64_t>(step))
            sampled[static_cast<std::size_t>(f)] = true;
    }
    packed.assign(coarseRowBytes_ * static_cast<std::size_t>(rows), 0);
    for (std::int32_t f = 0; f < rows; ++f) {
        if (sampled[static_cast<std::size_t>(f)])
            PackCoarseRow(Row(frame, f), packed.data() + coarseRowBytes_ * static_cast<std::size_t>(f));
    }
    return packed;
}

double LongScreenshotStitcher::CoarseCost(const std::vector<std::uint8_t>& packedFrame, std::int32_t offset,
                                          std::int32_t frameHeight, double stopAbove) const {
    const std::int64_t overlap = std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frameHeight);
    if (overlap <= 0 || offset < 0 || coarseRowBytes_ == 0 ||
        static_cast<std::uint64_t>(overlap) * coarseRowBytes_ > packedFrame.size())
        return kNoOverlapCost;
    const std::int64_t rowStep = SampledRowStep(overlap, true);
    const std::int64_t columns = (static_cast<std::int64_t>(image_.width) + kCoarseColumnStep - 1) / kCoarseColumnStep;
    const double count = static_cast<double>(columns * ((overlap + rowStep - 1) / rowStep));
    if (count == 0)
        return kNoOverlapCost;
    const std::uint64_t stopSum = SumAbove(stopAbove, count);
    std::uint64_t sum = 0;
    for (std::int64_t f = 0; f < overlap; f += rowStep) {
        const std::uint8_t* stitched = coarseRows_.data() + coarseRowBytes_ * static_cast<std::size_t>(offset + f);
        const std::uint8_t* incoming = packedFrame.data() + coarseRowBytes_ * static_cast<std::size_t>(f);
        sum += PackedDistance(stitched, incoming, coarseRowBytes_);
        if (sum >= stopSum)
            break;
    }
    return static_cast<double>(sum) / count;
}

double LongScreenshotStitcher::OverlapCost(const Utils::ImageBuffer& frame, std::int32_t offset, bool coarse,
                                           double stopAbove) const {
    const std::int64_t overlap =
        std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frame.height);
    if (overlap <= 0 || offset < 0 || frame.width != image_.width)
        return kNoOverlapCost;
    const std::int64_t rowStep = SampledRowStep(overlap, coarse);
    const std::int64_t columnStep = coarse ? kCoarseColumnStep : kFineColumnStep;
    const std::int64_t width = image_.width;
    const std::int64_t columns = (width + columnStep - 1) / columnStep;
    const std::int64_t rows = (overlap + rowStep - 1) / rowStep;
    const double count = static_cast<double>(columns * rows);
    if (columns * rows == 0)
        return kNoOverlapCost;
    const std::size_t byteStep = static_cast<std::size_t>(columnStep) * 4;
    const std::size_t rowEnd = static_cast<std::size_t>(width) * 4;
    const std::uint64_t stopSum = SumAbove(stopAbove, count);
    std::uint64_t sum = 0;
    for (std::int64_t f = 0; f < overlap; f += rowStep) {
        const std::uint8_t* stitched = Row(image_, offset + f);
        const std::uint8_t* incoming = Row(frame, f);
        // Equal rows (every row where a scroll was captured exactly) cost nothing; comparing
        // them whole is several times quicker than summing their sampled distances.
        if (std::memcmp(stitched, incoming, rowEnd) != 0)
            sum += RowDistance(stitched, incoming, rowEnd, byteStep);
        // The mean so far over all samples only grows: once above the limit, the cost is too.
        if (sum >= stopSum)
            break;
    }
    return static_cast<double>(sum) / count;
}

bool LongScreenshotStitcher::HasEnoughDetail(const Utils::ImageBuffer& frame) {
    if (frame.width <= 1 || frame.height <= 1 || frame.pixels.empty() || frame.height < kMinDetailHeight ||
        !IsUsable(frame))
        return false;
    std::uint64_t sum = 0;
    std::uint64_t points = 0;
    for (std::int64_t y = 0; y < frame.height - kDetailStep; y += kDetailStep) {
        const std::uint8_t* row = Row(frame, y);
        const std::uint8_t* below = Row(frame, y + kDetailStep);
        for (std::int64_t x = 0; x < frame.width - kDetailStep; x += kDetailStep) {
            const std::size_t at = static_cast<std::size_t>(x) * 4;
            const std::size_t right = at + kDetailStep * 4;
            for (std::size_t k = 0; k < 3; ++k)
                sum += Distance(row[at + k], row[right + k]) + Distance(row[at + k], below[at + k]);
            ++points;
        }
    }
    if (points == 0)
        return false;
    return static_cast<double>(sum) / static_cast<double>(points * 6) >= kMinDetail;
}

std::optional<std::int32_t> LongScreenshotStitcher::FindOverlap(const Utils::ImageBuffer& frame) const {
    if (frame.width != image_.width || !IsUsable(frame))
        return std::nullopt;
    if (!HasEnoughDetail(frame)) {
        LogFormat("[LongScreenshot] frame {}x{} has too little detail to be placed", frame.width, frame.height);
        return std::nullopt;
    }
    const std::int32_t stitchedHeight = image_.height;
    const std::int32_t e = std::min(frame.height, stitchedHeight);
    // A region too low for a reliable match lies wholly inside the stitched image.
    if (e < kMinOverlapRows)
        return stitchedHeight - e;
    const std::int32_t lowest = stitchedHeight - e;
    const std::int32_t highest = stitchedHeight - kMinOverlapRows;

    // Coarse pass: the kRefinedCandidates cheapest offsets. A candidate is measured only until it
    // is certain to cost more than the worst one kept.
    const std::vector<std::uint8_t> packedFrame = PackCoarseFrame(frame);
    std::priority_queue<OverlapCandidate, std::vector<OverlapCandidate>, decltype(&Lower)> kept(Lower);
    for (std::int32_t offset = highest; offset >= lowest; --offset) {
        const bool fullSet = kept.size() == kRefinedCandidates;
        const double limit = fullSet ? kept.top().score : std::numeric_limits<double>::infinity();
        const OverlapCandidate candidate{CoarseCost(packedFrame, offset, frame.height, limit), offset};
        if (!fullSet) {
            kept.push(candidate);
        } else if (Lower(candidate, kept.top())) {
            kept.pop();
            kept.push(candidate);
        }
    }
    std::vector<OverlapCandidate> coarse;
    for (; !kept.empty(); kept.pop())
        coarse.push_back(kept.top());
    std::reverse(coarse.begin(), coarse.end());  // cheapest first

    // Fine pass over each kept offset and its neighbours, cheapest regions first so that the
    // cut-off below is low early. A candidate that cannot affect the choice (see ChooseOverlap)
    // is dropped as soon as that is certain.
    std::vector<bool> visited(static_cast<std::size_t>(highest - lowest) + 1, false);
    std::vector<OverlapCandidate> measured;
    double cheapest = std::numeric_limits<double>::infinity();
    for (const OverlapCandidate& centre : coarse) {
        for (std::int32_t step = 0; step <= 2 * kRefineRadius; ++step) {
            const std::int32_t offset = centre.offset + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
            if (offset < lowest || offset > highest || visited[static_cast<std::size_t>(offset - lowest)])
                continue;
            visited[static_cast<std::size_t>(offset - lowest)] = true;
            const double limit = std::min(cheapest + kOverlapAmbiguityGap, kMaxOverlapCost + kOverlapAmbiguityGap);
            const double cost = OverlapCost(frame, offset, false, limit);
            if (cost > limit)
                continue;
            measured.push_back({cost, offset});
            cheapest = std::min(cheapest, cost);
        }
    }
    const OverlapChoice choice = ChooseOverlap(measured);
    if (choice.ambiguous) {
        LogFormat("[LongScreenshot] ambiguous match: offset {} costs {:.2f}, offset {} costs {:.2f}",
                  choice.best->offset, choice.best->score, choice.second->offset, choice.second->score);
    }
    return choice.offset;
}

StitchResult LongScreenshotStitcher::AddFrame(const Utils::ImageBuffer& frame) {
    if (IsFull())
        return StitchResult::EndReached;
    const std::optional<std::int32_t> offset = FindOverlap(frame);
    if (!offset)
        return StitchResult::Rejected;
    const std::int32_t overlap = image_.height - *offset;
    const std::int32_t newRows = frame.height - overlap;
    if (newRows >= kMinNewRows) {
        noProgressCount_ = 0;
        const std::int32_t rows = std::min(newRows, maxHeight_ - image_.height);
        const std::size_t rowBytes = static_cast<std::size_t>(image_.stride);
        // Grow by doubling (up to the maximum) so that appending stays linear in the rows.
        const std::size_t needed = image_.pixels.size() + rowBytes * static_cast<std::size_t>(rows);
        if (needed > image_.pixels.capacity()) {
            const std::size_t ceiling = rowBytes * static_cast<std::size_t>(maxHeight_);
            image_.pixels.reserve(std::max(needed, std::min(2 * image_.pixels.capacity(), ceiling)));
        }
        for (std::int32_t y = overlap; y < overlap + rows; ++y)
            image_.pixels.insert(image_.pixels.end(), Row(frame, y), Row(frame, y) + rowBytes);
        PackCoarseRows(frame, overlap, rows, coarseRows_);
        image_.height += rows;
        rowsAppended_ += rows;
        if (IsFull())
            LogFormat("[LongScreenshot] stitched image reached its maximum of {} rows", maxHeight_);
        return StitchResult::Appended;
    }
    ++noProgressCount_;
    if (noProgressCount_ < kNoProgressFrames)
        return StitchResult::NoNewRows;
    LogFormat("[LongScreenshot] end of page after {} frames without new rows ({} rows appended in all)",
              noProgressCount_, rowsAppended_);
    return StitchResult::EndReached;
}

}  // namespace quorv
