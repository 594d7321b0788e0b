#include "capture/long_screenshot/long_screenshot_stitcher.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <mutex>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "app/util/debug_log.h"

namespace quorv {

// The memory of the last stitcher let go, taken by the next one. A stitched image is written into
// fresh pages row by row, and faulting every page in was most of a capture's time; pages kept
// mapped are written at memory speed. One set is kept, and only while its image is at most
// kKeptStitchPixelBytes (the coarse samples beside it add about a twentieth).
struct StitchMemory {
    std::vector<std::uint8_t> pixels;
    std::vector<std::uint8_t> coarseRows;
    std::vector<std::uint16_t> rowSums;
};

namespace {

// Least overlap, in rows, at which a frame is matched against the stitched image.
constexpr std::int32_t kMinOverlapRows = 20;
// Coarse candidates refined, and how far around each.
constexpr std::size_t kRefinedCandidates = 12;
constexpr std::int32_t kRefineRadius = 4;
// A frame adds rows only when it brings at least this many.
constexpr std::int32_t kMinNewRows = 2;
// New rows that repeat the screen's last rows are taken for rows not drawn yet only from this many on.
constexpr std::int32_t kMinUndrawnRows = 8;
// ... and may differ from them in this many neighbouring columns at most (a caret's).
constexpr std::int32_t kCaretColumns = 3;
// Placed frames in a row without new rows that mean the end of the page.
constexpr int kNoProgressFrames = 3;
// At most this part of a frame's height is held back as a plain band at the image's bottom.
constexpr std::int32_t kHeldBandDivisor = 4;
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
// Or this many of its points differ clearly from a neighbour: sharp marks on a blank page.
constexpr int kMinClearDetailPoints = 8;
constexpr double kNoOverlapCost = 255.0;
// The exact-scroll shortcut compares at most this many packed rows of an offset, and gives up
// (the full search decides) with this many offsets, the exact one included, left to measure
// exactly, or more.
constexpr std::int64_t kExactRowsPerOffset = 64;
constexpr std::size_t kExactUnprovenLimit = 9;
// Before that, up to this many rows of an offset are compared by their part sums only.
constexpr std::int64_t kExactSumRowsPerOffset = 128;
// Parts of a packed row summed apart, in 8-byte units, and the largest part sum kept (larger ones
// are kept as this: the distance of two kept sums is still at most that of the sums).
constexpr std::size_t kRowSumParts = 8;
constexpr std::uint16_t kMaxPartSum = 32767;
// The offsets equal at row 0 are thinned by their packed rows below this one.
constexpr std::int64_t kExactThinningRows = 64;
constexpr std::size_t kFineByteStep = kFineColumnStep * 4;
// The stitched image starts with room for this many regions' rows (up to the maximum height), so
// that a capture of a few pages appends without moving the image.
constexpr std::int64_t kInitialCapacityRegions = 8;

// Whether every pixel of the row has the blue, green and red of its first.
bool IsPlainRow(const std::uint8_t* row, std::int32_t width) {
    for (std::int32_t x = 1; x < width; ++x) {
        if (std::memcmp(row + x * 4, row, 3) != 0)
            return false;
    }
    return true;
}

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

// Adds to sum the distances (sum of |a - b|) of rows' kRowSumParts part sums: `rows` rows,
// `stride` values apart in a and in b, until the sum reaches need (looked at every few rows).
std::uint64_t PartSumDistanceRows(const std::uint16_t* a, const std::uint16_t* b, std::size_t stride, std::size_t rows,
                                  std::uint64_t sum, std::uint64_t need) {
#if defined(__SSE2__)
    static_assert(kRowSumParts % 8 == 0 && kMaxPartSum <= 32767);
    constexpr std::size_t kBatch = 4;
    const __m128i ones = _mm_set1_epi16(1);
    for (std::size_t row = 0; row < rows && sum < need;) {
        __m128i total = _mm_setzero_si128();
        for (const std::size_t end = std::min(rows, row + kBatch); row < end; ++row, a += stride, b += stride) {
            for (std::size_t part = 0; part < kRowSumParts; part += 8) {
                const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + part));
                const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + part));
                // The differences fit in 16 signed bits; madd adds them pairwise into 32 bits.
                const __m128i d = _mm_max_epi16(_mm_sub_epi16(x, y), _mm_sub_epi16(y, x));
                total = _mm_add_epi32(total, _mm_madd_epi16(d, ones));
            }
        }
        total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(1, 0, 3, 2)));
        total = _mm_add_epi32(total, _mm_shuffle_epi32(total, _MM_SHUFFLE(2, 3, 0, 1)));
        sum += static_cast<std::uint32_t>(_mm_cvtsi128_si32(total));
    }
#else
    for (std::size_t row = 0; row < rows && sum < need; ++row, a += stride, b += stride) {
        for (std::size_t part = 0; part < kRowSumParts; ++part)
            sum += static_cast<std::uint64_t>(std::abs(static_cast<int>(a[part]) - static_cast<int>(b[part])));
    }
#endif
    return sum;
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

// Rows are compared in parts of this many bytes (128 pixels) before their differences are summed.
constexpr std::size_t kComparedPartBytes = 512;

// RowDistance, but nothing to sum for equal rows (every row where a scroll was captured exactly), nor
// for the equal parts of a row that differs in a few places (a line's number, a mark): comparing bytes
// is several times quicker than summing their sampled distances.
std::uint64_t SampledRowDistance(const std::uint8_t* a, const std::uint8_t* b, std::size_t end, std::size_t step) {
    if (std::memcmp(a, b, end) == 0)
        return 0;
    if (kComparedPartBytes % step != 0)
        return RowDistance(a, b, end, step);
    std::uint64_t sum = 0;
    for (std::size_t at = 0; at < end; at += kComparedPartBytes) {
        const std::size_t bytes = std::min(kComparedPartBytes, end - at);
        if (std::memcmp(a + at, b + at, bytes) != 0)
            sum += RowDistance(a + at, b + at, bytes, step);
    }
    return sum;
}

// The pixels of one row whose blue, green and red distances add up to more than
// kDistinctPixelDifference, counted until there are `enough`; the parts of the row whose bytes are equal
// are passed over.
std::int64_t DistinctPixelsOfRow(const std::uint8_t* a, const std::uint8_t* b, std::size_t rowEnd,
                                 std::int64_t enough) {
    std::int64_t count = 0;
    for (std::size_t at = 0; at < rowEnd; at += kComparedPartBytes) {
        const std::size_t partEnd = std::min(rowEnd, at + kComparedPartBytes);
        if (std::memcmp(a + at, b + at, partEnd - at) == 0)
            continue;
        std::size_t i = at;
#if defined(__SSE2__)
        // Four pixels at a time: each one's distances summed in its 32-bit lane (alpha left out).
        const __m128i colour = _mm_set1_epi32(0x00FFFFFF);
        const __m128i low = _mm_set1_epi32(0xFF);
        const __m128i limit = _mm_set1_epi32(kDistinctPixelDifference);
        for (; i + 16 <= partEnd; i += 16) {
            const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
            const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
            const __m128i d = _mm_and_si128(_mm_or_si128(_mm_subs_epu8(x, y), _mm_subs_epu8(y, x)), colour);
            const __m128i sum = _mm_add_epi32(
                _mm_add_epi32(_mm_and_si128(d, low), _mm_and_si128(_mm_srli_epi32(d, 8), low)), _mm_srli_epi32(d, 16));
            count += __builtin_popcount(
                static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(sum, limit)))));
            if (count >= enough)
                return enough;
        }
#endif
        for (; i < partEnd; i += 4) {
            if (Distance(a[i], b[i]) + Distance(a[i + 1], b[i + 1]) + Distance(a[i + 2], b[i + 2]) >
                    kDistinctPixelDifference &&
                ++count >= enough)
                return count;
        }
    }
    return count;
}

// PackedDistance, but nothing to sum for equal rows of samples (most of a sparse page's).
std::uint64_t PackedRowDistance(const std::uint8_t* a, const std::uint8_t* b, std::size_t bytes) {
    return std::memcmp(a, b, bytes) == 0 ? 0 : PackedDistance(a, b, bytes);
}

// Asks for the bytes to be brought into the second-level cache ahead of their use.
void Prefetch(const std::uint8_t* bytes, std::size_t count) {
    for (std::size_t i = 0; i < count; i += 64)
        __builtin_prefetch(bytes + i, 0, 2);
}

std::mutex& KeptMemoryLock() {
    static std::mutex lock;
    return lock;
}

StitchMemory& KeptMemory() {
    static StitchMemory memory;
    return memory;
}

StitchMemory TakeKeptMemory() {
    std::lock_guard lock(KeptMemoryLock());
    StitchMemory memory = std::move(KeptMemory());
    KeptMemory() = {};
    memory.pixels.clear();
    memory.coarseRows.clear();
    memory.rowSums.clear();
    return memory;
}

// The image with rows packed at width * 4 bytes into `memory`, with room for `rows` rows; empty for
// an unusable one.
Utils::ImageBuffer Packed(const Utils::ImageBuffer& image, std::int64_t rows, std::vector<std::uint8_t> memory) {
    Utils::ImageBuffer packed;
    if (!IsUsable(image))
        return packed;
    packed.pixels = std::move(memory);
    packed.pixels.clear();
    packed.width = image.width;
    packed.height = image.height;
    packed.stride = image.width * 4;
    const std::size_t rowBytes = static_cast<std::size_t>(packed.stride);
    packed.pixels.reserve(rowBytes * static_cast<std::size_t>(std::max<std::int64_t>(rows, image.height)));
    for (std::int32_t y = 0; y < image.height; ++y)
        packed.pixels.insert(packed.pixels.end(), Row(image, y), Row(image, y) + rowBytes);
    return packed;
}

// The row at which the texture test's points reach `count` points that differ clearly (by more than
// kDistinctPixelDifference over blue, green and red) from the point 8 pixels right of them or 8 rows
// below them; the frame's height when they never do. The points are every 8th pixel of every 8th row,
// and each stands for the 8 rows from its own down: a point counts once when the pixel in its column
// on any of those rows differs so, so that a thin rule or mark between the sampled rows is seen too.
std::int64_t RowOfClearPoints(const Utils::ImageBuffer& frame, int count) {
    if (frame.width <= kDetailStep || frame.height <= kDetailStep)
        return frame.height;
    const std::size_t points = static_cast<std::size_t>(frame.width - kDetailStep - 1) / kDetailStep + 1;
    const std::size_t step = kDetailStep * 4;
    std::vector<std::uint8_t> counted(points, 0);  // the points of the current band already counted
    int found = 0;
    for (std::int64_t y = 0; y < frame.height - kDetailStep; ++y) {
        if (y % kDetailStep == 0)
            std::fill(counted.begin(), counted.end(), std::uint8_t{0});
        const std::uint8_t* row = Row(frame, y);
        const std::uint8_t* below = Row(frame, y + kDetailStep);
        // A row equal to the row below it whose pixels are all one word (each equal to the next) holds no
        // such pixel.
        const std::size_t rowBytes = static_cast<std::size_t>(frame.width) * 4;
        if (std::memcmp(row, below, rowBytes) == 0 && std::memcmp(row, row + 4, rowBytes - 4) == 0)
            continue;
        for (std::size_t i = 0; i < points; ++i) {
            if (counted[i] != 0)
                continue;
            const std::uint8_t* p = row + i * step;
            const std::uint8_t* r = p + step;
            const std::uint8_t* b = below + i * step;
            const int right = Distance(p[0], r[0]) + Distance(p[1], r[1]) + Distance(p[2], r[2]);
            const int down = Distance(p[0], b[0]) + Distance(p[1], b[1]) + Distance(p[2], b[2]);
            if (right > kDistinctPixelDifference || down > kDistinctPixelDifference) {
                counted[i] = 1;
                if (++found >= count)
                    return y;
            }
        }
    }
    return frame.height;
}

// Orders candidates: lower cost first, the smaller offset first among equal costs.
bool Lower(const OverlapCandidate& a, const OverlapCandidate& b) {
    return a.score < b.score || (a.score == b.score && a.offset < b.offset);
}

}  // namespace

std::size_t KeptStitchMemoryBytes() {
    std::lock_guard lock(KeptMemoryLock());
    const StitchMemory& memory = KeptMemory();
    return memory.pixels.capacity() + memory.coarseRows.capacity() + memory.rowSums.capacity() * sizeof(std::uint16_t);
}

void ReleaseKeptStitchMemory() {
    StitchMemory released;
    {
        std::lock_guard lock(KeptMemoryLock());
        released = std::move(KeptMemory());
        KeptMemory() = {};
    }
    // `released` frees the memory here, outside the lock.
}

LongScreenshotStitcher::LongScreenshotStitcher(const Utils::ImageBuffer& initial, std::int32_t maxHeight)
    : LongScreenshotStitcher(initial, maxHeight, TakeKeptMemory()) {}

LongScreenshotStitcher::LongScreenshotStitcher(const Utils::ImageBuffer& initial, std::int32_t maxHeight,
                                               StitchMemory memory)
    : image_(Packed(initial, std::min<std::int64_t>(maxHeight, kInitialCapacityRegions * std::int64_t{initial.height}),
                    std::move(memory.pixels))),
      maxHeight_(maxHeight),
      coarseRows_(std::move(memory.coarseRows)),
      rowSums_(std::move(memory.rowSums)) {
    const std::size_t columns = (static_cast<std::size_t>(image_.width) + kCoarseColumnStep - 1) / kCoarseColumnStep;
    coarseRowBytes_ = (columns * 3 + 15) / 16 * 16;
    PackCoarseRows(image_, 0, image_.height);
    heldRows_ = PlainBottomRows(initial.height);
}

LongScreenshotStitcher::~LongScreenshotStitcher() {
    // The pages written are the image's size: the capacity beyond it was never touched.
    if (image_.pixels.size() > kKeptStitchPixelBytes)
        return;
    std::lock_guard lock(KeptMemoryLock());
    StitchMemory& kept = KeptMemory();
    if (kept.pixels.size() >= image_.pixels.size() && kept.pixels.capacity() != 0)
        return;
    kept.pixels = std::move(image_.pixels);
    kept.coarseRows = std::move(coarseRows_);
    kept.rowSums = std::move(rowSums_);
}

bool LongScreenshotStitcher::NewRowsUndrawn(const Utils::ImageBuffer& frame, std::int32_t newRows) const {
    if (frame.width != image_.width || newRows < kMinUndrawnRows || newRows > image_.height || newRows > frame.height)
        return false;
    const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
    const std::int32_t first = frame.height - newRows;
    const std::int32_t firstInImage = image_.height - newRows;
    // The rows may differ in a caret alone, drawn at its new place over the rows not drawn yet: a bar of a
    // few columns down one run of rows, at least kMinUndrawnRows tall (a difference between two lines of
    // text is not such a bar).
    std::int32_t left = image_.width;
    std::int32_t right = -1;
    std::int32_t barTop = -1;
    std::int32_t barBottom = -1;
    for (std::int32_t y = 0; y < newRows; ++y) {
        const std::uint8_t* a = Row(frame, first + y);
        const std::uint8_t* b = Row(image_, firstInImage + y);
        if (std::memcmp(a, b, rowBytes) == 0)
            continue;
        if (barTop < 0)
            barTop = y;
        else if (barBottom != y - 1)
            return false;
        barBottom = y;
        for (std::int32_t x = 0; x < image_.width; ++x) {
            if (std::memcmp(a + x * 4, b + x * 4, 3) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (right - left + 1 > kCaretColumns)
            return false;
    }
    if (barTop >= 0 && barBottom - barTop + 1 < kMinUndrawnRows)
        return false;
    // Rows all alike (a blank band, a border's line down a blank page) may well stay the same as the page
    // scrolls.
    for (std::int32_t y = first + 1; y < frame.height; ++y) {
        if (std::memcmp(Row(frame, y), Row(frame, first), rowBytes) != 0)
            return true;
    }
    return false;
}

std::int32_t LongScreenshotStitcher::PlainBottomRows(std::int32_t frameHeight) const {
    const std::int32_t limit = std::min(frameHeight / kHeldBandDivisor, image_.height - kMinOverlapRows);
    std::int32_t rows = 0;
    while (rows < limit && IsPlainRow(Row(image_, image_.height - 1 - rows), image_.width))
        ++rows;
    return rows;
}

void LongScreenshotStitcher::SumCoarseRow(const std::uint8_t* packed, std::uint16_t* sums) const {
    // The sums of each 8 bytes, added up part by part (the last parts may be short or empty).
    const std::size_t units = coarseRowBytes_ / 8;
    const std::size_t unitsPerPart = (units + kRowSumParts - 1) / kRowSumParts;
    std::uint32_t partSums[kRowSumParts] = {};
    std::size_t part = 0;
    std::size_t left = unitsPerPart;
    const auto add = [&](std::uint32_t unitSum) {
        partSums[part] += unitSum;
        if (--left == 0) {
            ++part;
            left = unitsPerPart;
        }
    };
    for (std::size_t at = 0; at < coarseRowBytes_; at += 16) {
#if defined(__SSE2__)
        const __m128i pair =
            _mm_sad_epu8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(packed + at)), _mm_setzero_si128());
        add(static_cast<std::uint32_t>(_mm_cvtsi128_si32(pair)));
        add(static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_unpackhi_epi64(pair, pair))));
#else
        for (std::size_t unit = at; unit < at + 16; unit += 8) {
            std::uint32_t unitSum = 0;
            for (std::size_t i = unit; i < unit + 8; ++i)
                unitSum += packed[i];
            add(unitSum);
        }
#endif
    }
    for (std::size_t i = 0; i < kRowSumParts; ++i)
        sums[i] = static_cast<std::uint16_t>(std::min<std::uint32_t>(partSums[i], kMaxPartSum));
}

void LongScreenshotStitcher::PackCoarseRows(const Utils::ImageBuffer& source, std::int32_t first, std::int32_t count) {
    std::vector<std::uint8_t>& out = coarseRows_;
    std::size_t at = out.size();
    out.resize(at + coarseRowBytes_ * static_cast<std::size_t>(std::max(count, 0)), 0);
    std::size_t sumAt = rowSums_.size();
    rowSums_.resize(sumAt + kRowSumParts * static_cast<std::size_t>(std::max(count, 0)));
    for (std::int32_t y = first; y < first + count; ++y, at += coarseRowBytes_, sumAt += kRowSumParts) {
        PackCoarseRow(Row(source, y), out.data() + at);
        SumCoarseRow(out.data() + at, rowSums_.data() + sumAt);
    }
}

void LongScreenshotStitcher::PackCoarseRow(const std::uint8_t* in, std::uint8_t* packed) const {
    const std::size_t columns = (static_cast<std::size_t>(image_.width) + kCoarseColumnStep - 1) / kCoarseColumnStep;
    if (columns == 0)
        return;
    // Four bytes at a time: the fourth (alpha) is overwritten by the next sample's blue.
    for (std::size_t c = 0; c + 1 < columns; ++c)
        std::memcpy(packed + c * 3, in + c * kCoarseColumnStep * 4, 4);
    std::memcpy(packed + (columns - 1) * 3, in + (columns - 1) * kCoarseColumnStep * 4, 3);
}

std::vector<std::uint8_t> LongScreenshotStitcher::PackCoarseFrame(const Utils::ImageBuffer& frame) const {
    std::vector<std::uint8_t> packed;
    PackCoarseFrameInto(frame, packed);
    return packed;
}

void LongScreenshotStitcher::PackCoarseFrameInto(const Utils::ImageBuffer& frame,
                                                 std::vector<std::uint8_t>& packed) const {
    packed.clear();
    if (frame.width != image_.width || !IsUsable(frame))
        return;
    // Only the rows some overlap samples: with a step of s rows, the multiples of s below the
    // largest overlap sampled at that step. The others stay zero.
    const std::int32_t rows = std::min(frame.height, image_.height);
    std::vector<std::int64_t>& reach = scratch_.reach;
    reach.assign(static_cast<std::size_t>(SampledRowStep(rows, true)) + 1, 0);
    for (std::int64_t overlap = 1; overlap <= rows; ++overlap)
        reach[static_cast<std::size_t>(SampledRowStep(overlap, true))] = overlap;
    std::vector<std::uint8_t>& sampled = scratch_.sampled;
    sampled.assign(static_cast<std::size_t>(rows), 0);
    for (std::size_t step = 1; step < reach.size(); ++step) {
        for (std::int64_t f = 0; f < reach[step]; f += static_cast<std::int64_t>(step))
            sampled[static_cast<std::size_t>(f)] = 1;
    }
    packed.resize(coarseRowBytes_ * static_cast<std::size_t>(rows));
    for (std::int32_t f = 0; f < rows; ++f) {
        std::uint8_t* out = packed.data() + coarseRowBytes_ * static_cast<std::size_t>(f);
        std::memset(out, 0, coarseRowBytes_);
        if (sampled[static_cast<std::size_t>(f)])
            PackCoarseRow(Row(frame, f), out);
    }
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
        sum += PackedRowDistance(stitched, incoming, coarseRowBytes_);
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
        sum += SampledRowDistance(stitched, incoming, rowEnd, byteStep);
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
    // Each sampled row's points and the pixels right of them, blue, green and red packed in four
    // bytes (alpha cleared), so that the distances are summed over whole rows of points at once.
    const std::size_t points = frame.width > kDetailStep ? (frame.width - kDetailStep - 1) / kDetailStep + 1 : 0;
    if (points == 0)
        return false;
    const std::size_t padded = (points + 3) / 4 * 4;
    std::vector<std::uint32_t> packed(3 * padded, 0);
    std::uint32_t* row = packed.data();
    std::uint32_t* right = row + padded;
    std::uint32_t* below = right + padded;
    const auto pack = [&](std::int64_t y, std::uint32_t* out) {
        const std::uint8_t* pixels = Row(frame, y);
        for (std::size_t i = 0; i < points; ++i) {
            std::uint32_t value;
            std::memcpy(&value, pixels + i * kDetailStep * 4, 4);
            out[i] = value & 0x00FFFFFFu;
        }
    };
    const std::size_t bytes = padded * 4;
    // The mean is over every sampled row; the sum only grows, so a textured frame is settled as
    // soon as the sum so far gives the mean its limit.
    const std::uint64_t allRows =
        static_cast<std::uint64_t>((frame.height - 1) / kDetailStep);  // y = 0, 8, ... < height - 8
    const double divisor = static_cast<double>(points * allRows * 6);
    const auto enough = [&](std::uint64_t sum) { return static_cast<double>(sum) / divisor >= kMinDetail; };
    std::uint64_t sum = 0;
    pack(0, row);
    for (std::int64_t y = 0; y < frame.height - kDetailStep; y += kDetailStep) {
        std::memcpy(right, row + 1, (points - 1) * 4);
        std::memcpy(right + points - 1, Row(frame, y) + points * kDetailStep * 4, 4);
        right[points - 1] &= 0x00FFFFFFu;
        pack(y + kDetailStep, below);
        sum += PackedDistance(reinterpret_cast<const std::uint8_t*>(row), reinterpret_cast<const std::uint8_t*>(right),
                              bytes) +
               PackedDistance(reinterpret_cast<const std::uint8_t*>(row), reinterpret_cast<const std::uint8_t*>(below),
                              bytes);
        std::swap(row, below);
        if (enough(sum))
            return true;
    }
    // A few sharp marks on a blank page place a frame as surely as texture everywhere, though the
    // mean difference stays low; a blank or faintly noisy frame has no such point.
    return enough(sum) || RowOfClearPoints(frame, kMinClearDetailPoints) < frame.height;
}

LongScreenshotStitcher::OverlapRange LongScreenshotStitcher::CandidateOffsets(const Utils::ImageBuffer& frame) const {
    OverlapRange range;
    range.decided = true;
    if (frame.width != image_.width || !IsUsable(frame))
        return range;
    if (!HasEnoughDetail(frame)) {
        LogFormat("[LongScreenshot] frame {}x{} has too little detail to be placed", frame.width, frame.height);
        return range;
    }
    const std::int32_t stitchedHeight = image_.height;
    const std::int32_t e = std::min(frame.height, stitchedHeight);
    // A region too low for a reliable match lies wholly inside the stitched image.
    if (e < kMinOverlapRows) {
        range.offset = stitchedHeight - e;
        return range;
    }
    range.decided = false;
    range.lowest = stitchedHeight - e;
    range.highest = stitchedHeight - kMinOverlapRows;
    return range;
}

std::optional<std::int32_t> LongScreenshotStitcher::FindOverlap(const Utils::ImageBuffer& frame) const {
    const OverlapRange range = CandidateOffsets(frame);
    if (range.decided)
        return range.offset;
    if (const std::optional<std::int32_t> equal = UnrivalledEqualOffset(frame, range.lowest, range.highest))
        return equal;
    if (const std::optional<std::int32_t> exact = ExactOffset(frame, range.lowest, range.highest))
        return exact;
    return SearchOffsets(frame, range.lowest, range.highest);
}

std::optional<std::int32_t> LongScreenshotStitcher::SearchOverlap(const Utils::ImageBuffer& frame) const {
    const OverlapRange range = CandidateOffsets(frame);
    return range.decided ? range.offset : SearchOffsets(frame, range.lowest, range.highest);
}

std::optional<std::int32_t> LongScreenshotStitcher::ExactScrollOverlap(const Utils::ImageBuffer& frame) const {
    const OverlapRange range = CandidateOffsets(frame);
    return range.decided ? std::nullopt : ExactOffset(frame, range.lowest, range.highest);
}

std::optional<std::int32_t> LongScreenshotStitcher::UnrivalledEqualOverlap(const Utils::ImageBuffer& frame) const {
    const OverlapRange range = CandidateOffsets(frame);
    return range.decided ? std::nullopt : UnrivalledEqualOffset(frame, range.lowest, range.highest);
}

// The coarse samples and part sums of a frame's rows, each found on first use. A row proven equal
// to the stitched row at the exact offset at every fine sample shares that row's own (the coarse
// samples are some of the fine ones): it is not packed again. Any other row is packed from the frame.
class LongScreenshotStitcher::FrameSamples {
public:
    FrameSamples(const LongScreenshotStitcher& stitcher, const Utils::ImageBuffer& frame, std::int64_t rows)
        : stitcher_(stitcher),
          frame_(frame),
          slot_(stitcher.scratch_.slots),
          equal_(stitcher.scratch_.equal),
          packed_(stitcher.scratch_.samplePacked),
          sums_(stitcher.scratch_.sampleSums) {
        slot_.assign(static_cast<std::size_t>(rows), -1);
        equal_.assign(static_cast<std::size_t>(rows), 0);
        packed_.clear();
        sums_.clear();
        packed_.reserve(stitcher.coarseRowBytes_ * kReservedRows);
        sums_.reserve(kRowSumParts * kReservedRows);
    }

    const std::uint8_t* Packed(std::int64_t f) {
        if (equal_[static_cast<std::size_t>(f)] != 0)
            return stitcher_.coarseRows_.data() + stitcher_.coarseRowBytes_ * static_cast<std::size_t>(equalBase_ + f);
        const std::size_t slot = SlotOf(f);  // may move packed_
        return packed_.data() + stitcher_.coarseRowBytes_ * slot;
    }

    const std::uint16_t* Sums(std::int64_t f) {
        if (equal_[static_cast<std::size_t>(f)] != 0)
            return stitcher_.rowSums_.data() + kRowSumParts * static_cast<std::size_t>(equalBase_ + f);
        const std::size_t slot = SlotOf(f);  // may move sums_
        return sums_.data() + kRowSumParts * slot;
    }

    // Whether the frame's fine cost at the offset is 0; if so its sampled rows are marked equal to
    // the stitched rows from the offset on (the marks are for one offset only).
    bool MarkEqualRows(std::int32_t offset) {
        const std::int64_t overlap = static_cast<std::int64_t>(stitcher_.image_.height) - offset;
        const std::int64_t rowStep = SampledRowStep(overlap, false);
        const std::size_t rowEnd = static_cast<std::size_t>(stitcher_.image_.width) * 4;
        std::fill(equal_.begin(), equal_.end(), std::uint8_t{0});
        equalBase_ = offset;
        for (std::int64_t f = 0; f < overlap; f += rowStep) {
            // Rows are skipped, which the processor does not foresee: the rows two steps on are
            // fetched while this one is compared.
            if (f + 2 * rowStep < overlap) {
                Prefetch(Row(stitcher_.image_, offset + f + 2 * rowStep), rowEnd);
                Prefetch(Row(frame_, f + 2 * rowStep), rowEnd);
            }
            if (SampledRowDistance(Row(stitcher_.image_, offset + f), Row(frame_, f), rowEnd, kFineByteStep) != 0) {
                std::fill(equal_.begin(), equal_.end(), std::uint8_t{0});
                return false;
            }
            equal_[static_cast<std::size_t>(f)] = 1;
        }
        return true;
    }

private:
    static constexpr std::size_t kReservedRows = 64;

    std::size_t SlotOf(std::int64_t f) {
        const std::int32_t slot = slot_[static_cast<std::size_t>(f)];
        return slot >= 0 ? static_cast<std::size_t>(slot) : Pack(f);
    }

    // Packs and sums the frame's row f; returns its slot.
    std::size_t Pack(std::int64_t f) {
        const std::size_t slot = sums_.size() / kRowSumParts;
        slot_[static_cast<std::size_t>(f)] = static_cast<std::int32_t>(slot);
        packed_.resize(packed_.size() + stitcher_.coarseRowBytes_, 0);
        sums_.resize(sums_.size() + kRowSumParts);
        std::uint8_t* packed = packed_.data() + stitcher_.coarseRowBytes_ * slot;
        stitcher_.PackCoarseRow(Row(frame_, f), packed);
        stitcher_.SumCoarseRow(packed, sums_.data() + kRowSumParts * slot);
        return slot;
    }

    const LongScreenshotStitcher& stitcher_;
    const Utils::ImageBuffer& frame_;
    std::vector<std::int32_t>& slot_;   // per frame row, where it is packed (-1: not yet)
    std::vector<std::uint8_t>& equal_;  // per frame row, 1 when equal to stitched row equalBase_ + f
    std::int32_t equalBase_ = 0;
    std::vector<std::uint8_t>& packed_;
    std::vector<std::uint16_t>& sums_;
};

std::optional<std::int32_t> LongScreenshotStitcher::ExactOffset(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                                                std::int32_t highest) const {
    const std::int64_t stitchedHeight = image_.height;
    FrameSamples samples(*this, frame, std::min(frame.height, image_.height));
    const auto packedDistance = [&](std::int32_t offset, std::int64_t f) {
        const std::uint8_t* stitched = coarseRows_.data() + coarseRowBytes_ * static_cast<std::size_t>(offset + f);
        return PackedRowDistance(stitched, samples.Packed(f), coarseRowBytes_);
    };
    // Row 0 at every offset: the exact offset's coarse samples there are all equal.
    std::vector<std::uint64_t>& rowZero = scratch_.rowZero;
    rowZero.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
    std::vector<std::int32_t>& coarseRowZero =
        scratch_.coarseRowZero;  // offsets whose row 0 is equal at the coarse samples
    coarseRowZero.clear();
    for (std::int32_t offset = lowest; offset <= highest; ++offset) {
        rowZero[static_cast<std::size_t>(offset - lowest)] = packedDistance(offset, 0);
        if (rowZero[static_cast<std::size_t>(offset - lowest)] == 0)
            coarseRowZero.push_back(offset);
    }
    if (coarseRowZero.empty())
        return std::nullopt;

    // The exact offset first, so that the frame rows proven equal there need no packing below: the
    // candidates are thinned by their packed even rows (sampled at either fine row step) until one
    // is left, then the smallest one left whose fine cost is 0 is taken.
    std::vector<std::int32_t>& left = scratch_.left;
    left.assign(coarseRowZero.begin(), coarseRowZero.end());
    for (std::int64_t f = 2; left.size() > 1 && f < kExactThinningRows; f += 2) {
        std::erase_if(
            left, [&](std::int32_t offset) { return f < stitchedHeight - offset && packedDistance(offset, f) != 0; });
    }
    if (left.size() >= kExactUnprovenLimit)
        return std::nullopt;
    std::optional<std::int32_t> exact;
    for (std::int32_t offset : left) {
        if (samples.MarkEqualRows(offset)) {
            exact = offset;
            break;
        }
    }
    if (!exact)
        return std::nullopt;

    // Every other offset is a rival, ruled out once a lower bound of its fine sum reaches the least
    // sum whose mean is the gap: the coarse samples of its fine rows are some of the fine terms.
    const std::int64_t fineColumns = (static_cast<std::int64_t>(image_.width) + kFineColumnStep - 1) / kFineColumnStep;
    const double belowGap = std::nextafter(kOverlapAmbiguityGap, 0.0);
    // The frame rows' part sums this reads, copied side by side: at once those of the even rows
    // proven equal (sampled at either row step), the others on first use.
    const std::int64_t sumRows =
        std::min<std::int64_t>(std::min(frame.height, image_.height), 2 * kExactSumRowsPerOffset);
    std::vector<std::uint16_t>& frameSums = scratch_.frameSums;
    frameSums.assign(static_cast<std::size_t>(sumRows) * kRowSumParts, 0);
    std::vector<std::uint8_t>& haveSums = scratch_.haveSums;
    haveSums.assign(static_cast<std::size_t>(sumRows), 0);
    const std::int64_t evenReady = std::min(sumRows, stitchedHeight - *exact);
    for (std::int64_t f = 0; f < evenReady; f += 2) {
        std::memcpy(frameSums.data() + kRowSumParts * static_cast<std::size_t>(f), samples.Sums(f),
                    kRowSumParts * sizeof(std::uint16_t));
        haveSums[static_cast<std::size_t>(f)] = 1;
    }
    // Adds the part-sum distances of rows first, first + step ... below end at the offset to sum
    // until it reaches need.
    const auto sumDistance = [&](std::int32_t offset, std::int64_t first, std::int64_t step, std::int64_t end,
                                 std::uint64_t sum, std::uint64_t need) {
        constexpr std::int64_t kChunkRows = 16;
        for (std::int64_t f = first; f < end && sum < need;) {
            const std::int64_t rows = std::min(kChunkRows, (end - f + step - 1) / step);
            const bool ready = step % 2 == 0 && f % 2 == 0 && f + (rows - 1) * step < evenReady;
            for (std::int64_t g = f; !ready && g < f + rows * step; g += step) {
                if (haveSums[static_cast<std::size_t>(g)] == 0) {
                    std::memcpy(frameSums.data() + kRowSumParts * static_cast<std::size_t>(g), samples.Sums(g),
                                kRowSumParts * sizeof(std::uint16_t));
                    haveSums[static_cast<std::size_t>(g)] = 1;
                }
            }
            sum = PartSumDistanceRows(rowSums_.data() + kRowSumParts * static_cast<std::size_t>(offset + f),
                                      frameSums.data() + kRowSumParts * static_cast<std::size_t>(f),
                                      kRowSumParts * static_cast<std::size_t>(step), static_cast<std::size_t>(rows),
                                      sum, need);
            f += rows * step;
        }
        return sum;
    };
    std::vector<std::int32_t>& unproven = scratch_.unproven;  // still below the gap after kExactRowsPerOffset rows
    unproven.clear();
    double lastCount = -1;
    std::uint64_t need = 0;
    for (std::int32_t offset = lowest; offset <= highest; ++offset) {
        if (offset == *exact)
            continue;
        const std::int64_t overlap = stitchedHeight - offset;
        const std::int64_t rowStep = SampledRowStep(overlap, false);
        const double count = static_cast<double>(fineColumns * ((overlap + rowStep - 1) / rowStep));
        if (count != lastCount) {  // the same for pairs of offsets sampled every second row
            need = SumAbove(belowGap, count);
            lastCount = count;
        }
        // The part sums first (a few operations a row), then the packed rows themselves.
        const std::uint64_t first = rowZero[static_cast<std::size_t>(offset - lowest)];
        const std::int64_t sumEnd = std::min(overlap, rowStep * kExactSumRowsPerOffset);
        if (sumDistance(offset, rowStep, rowStep, sumEnd, first, need) >= need)
            continue;
        std::uint64_t sum = first;
        const std::int64_t end = std::min(overlap, rowStep * kExactRowsPerOffset);
        for (std::int64_t f = rowStep; f < end && sum < need; f += rowStep)
            sum += packedDistance(offset, f);
        if (sum < need) {
            unproven.push_back(offset);
            if (unproven.size() + 1 >= kExactUnprovenLimit)
                return std::nullopt;
        }
    }
    // The rivals left are measured exactly: each must cost at least the gap.
    for (std::int32_t offset : unproven) {
        if (OverlapCost(frame, offset, false, belowGap) < kOverlapAmbiguityGap)
            return std::nullopt;
    }

    // The coarse pass keeps the exact offset: its coarse cost is 0 too, and fewer than
    // kRefinedCandidates smaller offsets cost 0 (only those equal at row 0 can).
    const auto coarseCostIsZero = [&](std::int32_t offset) {
        const std::int64_t overlap = stitchedHeight - offset;
        const std::int64_t rowStep = SampledRowStep(overlap, true);
        for (std::int64_t f = 0; f < overlap; f += rowStep) {
            if (packedDistance(offset, f) != 0)
                return false;
        }
        return true;
    };
    if (!coarseCostIsZero(*exact))
        return std::nullopt;
    std::size_t tiedBefore = 0;
    for (std::int32_t offset : coarseRowZero) {
        if (offset < *exact && coarseCostIsZero(offset) && ++tiedBefore >= kRefinedCandidates)
            return std::nullopt;
    }
    return exact;
}

std::optional<std::int32_t> LongScreenshotStitcher::SearchOffsets(const Utils::ImageBuffer& frame, std::int32_t lowest,
                                                                  std::int32_t highest) const {
    // Coarse pass: the kRefinedCandidates cheapest offsets. A candidate is measured only until it
    // is certain to cost more than the worst one kept.
    std::vector<std::uint8_t>& packedFrame = scratch_.packedFrame;
    PackCoarseFrameInto(frame, packedFrame);
    // A max-heap by Lower: its front is the worst candidate kept.
    std::vector<OverlapCandidate>& coarse = scratch_.kept;
    coarse.clear();
    for (std::int32_t offset = highest; offset >= lowest; --offset) {
        const bool fullSet = coarse.size() == kRefinedCandidates;
        const double limit = fullSet ? coarse.front().score : std::numeric_limits<double>::infinity();
        const OverlapCandidate candidate{CoarseCost(packedFrame, offset, frame.height, limit), offset};
        if (!fullSet) {
            coarse.push_back(candidate);
            std::push_heap(coarse.begin(), coarse.end(), Lower);
        } else if (Lower(candidate, coarse.front())) {
            std::pop_heap(coarse.begin(), coarse.end(), Lower);
            coarse.back() = candidate;
            std::push_heap(coarse.begin(), coarse.end(), Lower);
        }
    }
    std::sort_heap(coarse.begin(), coarse.end(), Lower);  // cheapest first

    // Fine pass over each kept offset and its neighbours, cheapest regions first so that the
    // cut-off below is low early. A candidate that cannot affect the choice (see ChooseOverlap)
    // is dropped as soon as that is certain.
    std::vector<std::uint8_t>& visited = scratch_.visited;
    visited.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
    std::vector<OverlapCandidate>& measured = scratch_.measured;
    measured.clear();
    double cheapest = std::numeric_limits<double>::infinity();
    for (const OverlapCandidate& centre : coarse) {
        for (std::int32_t step = 0; step <= 2 * kRefineRadius; ++step) {
            const std::int32_t offset = centre.offset + (step % 2 == 0 ? step / 2 : -(step + 1) / 2);
            if (offset < lowest || offset > highest || visited[static_cast<std::size_t>(offset - lowest)])
                continue;
            visited[static_cast<std::size_t>(offset - lowest)] = 1;
            const double limit = std::min(cheapest + kOverlapAmbiguityGap, kMaxOverlapCost + kOverlapAmbiguityGap);
            const double cost = OverlapCost(frame, offset, false, limit);
            if (cost > limit)
                continue;
            measured.push_back({cost, offset});
            cheapest = std::min(cheapest, cost);
        }
    }
    const OverlapChoice choice = ChooseOverlap(measured);
    // Means this close may still hide clear differences in a few places: those settle it when they can.
    // Only offsets whose overlap holds some clear detail of the frame take part: over a blank overlap
    // any offset fits, which tells nothing for or against it.
    std::optional<std::int64_t> firstClearRow;
    const auto settle = [&](double lowestCost) {
        if (!firstClearRow)
            firstClearRow = RowOfClearPoints(frame, 1);
        std::vector<OverlapCandidate>& close = scratch_.close;
        close.clear();
        for (const OverlapCandidate& c : measured) {
            const std::int64_t overlap = static_cast<std::int64_t>(image_.height) - c.offset;
            if (c.score - lowestCost < kOverlapAmbiguityGap && overlap > *firstClearRow + kDetailStep)
                close.push_back(c);
        }
        std::vector<DistinctCount>& contenders = scratch_.contenders;
        CountDistinctPixels(frame, close, contenders);
        return SettleByDistinctPixels(contenders);
    };
    // The coarse samples can miss sparse content altogether, and then the offset where the frame repeats the
    // stitched rows byte for byte is never refined; the fine samples can miss a rule one row high, and then
    // an offset that only looks equal there costs 0. Unless the answer repeats the stitched rows byte for
    // byte, a single byte-equal offset in the range is weighed against the candidates measured, at cost 0.
    const auto costOf = [&](std::int32_t offset) {
        const auto found = std::find_if(measured.begin(), measured.end(),
                                        [&](const OverlapCandidate& c) { return c.offset == offset; });
        return found == measured.end() ? kNoOverlapCost : found->score;
    };
    const auto settleWithEqual = [&](std::int32_t equal) {
        if (costOf(equal) == kNoOverlapCost)
            measured.push_back({0.0, equal});
        const std::optional<std::int32_t> settled = settle(0.0);
        if (!settled)
            LogFormat("[LongScreenshot] offset {} repeats the stitched rows exactly but is not told apart", equal);
        return settled;
    };
    std::optional<std::int32_t> result;
    if (choice.ambiguous) {
        // A byte-equal offset costs 0 at every sample: measured, it is the lowest cost, and the choice settled at
        // that cost is the one weighed against it; not measured, the choice settled without it never gives it.
        // Either way the answer is the choice settled at cost 0 with it, so that is all that is counted.
        if (const std::optional<std::int32_t> equal = ByteEqualOffset(frame, lowest, highest))
            return settleWithEqual(*equal);
        result = settle(choice.lowest);
    } else {
        result = choice.offset;
        if (!result || costOf(*result) > 0.0 || !RowsEqualAt(frame, *result)) {
            const std::optional<std::int32_t> equal = ByteEqualOffset(frame, lowest, highest);
            if (equal && equal != result)
                return settleWithEqual(*equal);
        }
    }
    if (!result && choice.ambiguous) {
        LogFormat("[LongScreenshot] ambiguous match: offset {} costs {:.2f}, offset {} costs {:.2f}",
                  choice.best->offset, choice.best->score, choice.second->offset, choice.second->score);
    }
    return result;
}

void LongScreenshotStitcher::CountDistinctPixels(const Utils::ImageBuffer& frame,
                                                 const std::vector<OverlapCandidate>& candidates,
                                                 std::vector<DistinctCount>& counts) const {
    // A count only matters up to twice the fewest plus kMinDistinctPixels: one that reaches it neither wins
    // nor rivals the winner (see SettleByDistinctPixels). Every count stops at a bound, raised until it is
    // that: first the least one, so that an offset the frame repeats bounds the others after a few pixels.
    counts.clear();
    std::vector<std::int64_t>& bounds = scratch_.distinctBounds;  // the bound each was counted to; 0: not yet
    bounds.assign(candidates.size(), 0);
    for (const OverlapCandidate& c : candidates)
        counts.push_back({c.offset, c.score, 0});
    std::int64_t bound = kMinDistinctPixels;
    for (;;) {
        for (std::size_t i = 0; i < counts.size(); ++i) {
            const bool whole = bounds[i] != 0 && counts[i].distinct < bounds[i];
            if (!whole && bounds[i] < bound) {
                counts[i].distinct = DistinctPixels(frame, counts[i].offset, bound);
                bounds[i] = bound;
            }
        }
        std::optional<std::int64_t> fewest;
        for (std::size_t i = 0; i < counts.size(); ++i) {
            if (counts[i].distinct < bounds[i])
                fewest = std::min(fewest.value_or(counts[i].distinct), counts[i].distinct);
        }
        bool settled = fewest.has_value() || counts.empty();
        for (std::size_t i = 0; settled && i < counts.size(); ++i)
            settled = counts[i].distinct < bounds[i] || bounds[i] >= 2 * *fewest + kMinDistinctPixels;
        if (settled)
            return;
        // A bound below every count: none is whole yet, and every one is counted further.
        bound = fewest ? 2 * *fewest + kMinDistinctPixels : 4 * bound;
    }
}

bool LongScreenshotStitcher::RowsEqualAt(const Utils::ImageBuffer& frame, std::int32_t offset) const {
    const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
    const std::int64_t overlap =
        std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frame.height);
    if (overlap <= 0 || offset < 0)
        return false;
    for (std::int64_t f = 0; f < overlap; ++f) {
        if (std::memcmp(Row(image_, offset + f), Row(frame, f), rowBytes) != 0)
            return false;
    }
    return true;
}

std::optional<std::int32_t> LongScreenshotStitcher::ByteEqualOffset(const Utils::ImageBuffer& frame,
                                                                    std::int32_t lowest, std::int32_t highest) const {
    const std::size_t rowBytes = static_cast<std::size_t>(image_.width) * 4;
    const std::int64_t rows =
        std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - std::max(lowest, 0), frame.height);
    if (rows <= 0 || frame.width != image_.width)
        return std::nullopt;
    // Equal rows have equal part sums: an offset is compared byte for byte only once the part sums of all
    // its rows agree, which rules out most offsets of a sparse page after a few sums instead of whole rows.
    std::vector<std::uint8_t>& packed = scratch_.equalPacked;
    packed.assign(coarseRowBytes_, 0);
    std::vector<std::uint16_t>& sums = scratch_.equalSums;
    sums.assign(static_cast<std::size_t>(rows) * kRowSumParts, 0);
    for (std::int64_t f = 0; f < rows; ++f) {
        PackCoarseRow(Row(frame, f), packed.data());
        SumCoarseRow(packed.data(), sums.data() + kRowSumParts * static_cast<std::size_t>(f));
    }
    std::vector<std::int64_t>& unequal = scratch_.unequalSumRows;
    unequal.assign(static_cast<std::size_t>(highest - lowest) + 1, 0);
    std::optional<std::int32_t> found;
    for (std::int32_t offset = lowest; offset <= highest; ++offset) {
        const std::int64_t overlap =
            std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frame.height);
        if (overlap <= 0 || offset < 0)
            continue;
        std::int64_t f = 0;
        while (f < overlap && SumsEqual(offset + f, sums.data() + kRowSumParts * static_cast<std::size_t>(f)))
            ++f;
        unequal[static_cast<std::size_t>(offset - lowest)] = f;
        bool equal = f == overlap;
        for (f = 0; f < overlap && equal; ++f)
            equal = std::memcmp(Row(image_, offset + f), Row(frame, f), rowBytes) == 0;
        if (!equal)
            continue;
        if (found)
            return std::nullopt;
        found = offset;
    }
    return found;
}

bool LongScreenshotStitcher::SumsEqual(std::int64_t row, const std::uint16_t* sums) const {
    return std::memcmp(rowSums_.data() + kRowSumParts * static_cast<std::size_t>(row), sums,
                       kRowSumParts * sizeof(std::uint16_t)) == 0;
}

std::optional<std::int32_t> LongScreenshotStitcher::UnrivalledEqualOffset(const Utils::ImageBuffer& frame,
                                                                          std::int32_t lowest,
                                                                          std::int32_t highest) const {
    const std::optional<std::int32_t> equal = ByteEqualOffset(frame, lowest, highest);
    if (!equal)
        return std::nullopt;
    // The full search weighs the byte-equal offset against the close candidates it measured by their
    // clearly differing pixels (SettleByDistinctPixels at cost 0, where it has none): it is the answer
    // when it takes part (its overlap holds clear detail of the frame), no offset from
    // kOverlapDistinctRows away costs less than the gap with fewer than kMinDistinctPixels such pixels,
    // and no smaller offset nearer costs 0 with none. Those are proven here of every offset, measured or not.
    const auto overlapOf = [&](std::int32_t offset) {
        return std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frame.height);
    };
    const std::int64_t firstClearRow = RowOfClearPoints(frame, 1);
    if (overlapOf(*equal) <= firstClearRow + kDetailStep)
        return std::nullopt;
    const double belowGap = std::nextafter(kOverlapAmbiguityGap, 0.0);
    const std::size_t rowEnd = static_cast<std::size_t>(image_.width) * 4;
    const std::vector<std::uint16_t>& sums = scratch_.equalSums;
    const std::vector<std::int64_t>& unequal = scratch_.unequalSumRows;
    std::size_t measuredWhole = 0;
    for (std::int32_t offset = lowest; offset <= highest; ++offset) {
        const std::int64_t overlap = overlapOf(offset);
        if (offset == *equal || overlap <= firstClearRow + kDetailStep)
            continue;
        if (std::abs(offset - *equal) < kOverlapDistinctRows) {
            if (offset < *equal && DistinctPixels(frame, offset, 1) == 0 &&
                OverlapCost(frame, offset, false, 0.0) == 0.0)
                return std::nullopt;
            continue;
        }
        // Rows whose part sums differ differ: their clear differences are counted first, which rules out
        // most offsets at their first such row.
        std::int64_t distinct = 0;
        for (std::int64_t f = unequal[static_cast<std::size_t>(offset - lowest)];
             f < overlap && distinct < kMinDistinctPixels; ++f) {
            if (!SumsEqual(offset + f, sums.data() + kRowSumParts * static_cast<std::size_t>(f)))
                distinct +=
                    DistinctPixelsOfRow(Row(image_, offset + f), Row(frame, f), rowEnd, kMinDistinctPixels - distinct);
        }
        if (distinct >= kMinDistinctPixels)
            continue;
        // The rest are measured whole, a few at most (a low-contrast page has many: its offsets are left to the
        // other searches).
        if (++measuredWhole >= kExactUnprovenLimit)
            return std::nullopt;
        if (DistinctPixels(frame, offset, kMinDistinctPixels) >= kMinDistinctPixels ||
            OverlapCost(frame, offset, false, belowGap) >= kOverlapAmbiguityGap)
            continue;
        return std::nullopt;
    }
    return equal;
}

std::int64_t LongScreenshotStitcher::DistinctPixels(const Utils::ImageBuffer& frame, std::int32_t offset,
                                                    std::int64_t enough) const {
    const std::int64_t overlap =
        std::min<std::int64_t>(static_cast<std::int64_t>(image_.height) - offset, frame.height);
    if (overlap <= 0 || offset < 0 || frame.width != image_.width)
        return 0;
    const std::size_t rowEnd = static_cast<std::size_t>(image_.width) * 4;
    std::int64_t count = 0;
    for (std::int64_t f = 0; f < overlap; ++f) {
        const std::uint8_t* a = Row(image_, offset + f);
        const std::uint8_t* b = Row(frame, f);
        if (std::memcmp(a, b, rowEnd) == 0)
            continue;
        count += DistinctPixelsOfRow(a, b, rowEnd, enough - count);
        if (count >= enough)
            return count;
    }
    return count;
}

StitchResult LongScreenshotStitcher::AddFrame(const Utils::ImageBuffer& frame) {
    if (IsFull())
        return StitchResult::EndReached;
    // The frame is placed against the image without its held band: an editor that draws no part of a
    // line that does not fit leaves the bottom of a capture blank where the next one shows that line.
    const std::int32_t fullHeight = image_.height;
    image_.height = fullHeight - heldRows_;
    const std::optional<std::int32_t> offset = FindOverlap(frame);
    image_.height = fullHeight;
    if (!offset)
        return StitchResult::Rejected;
    const std::int32_t newRows = frame.height - (fullHeight - *offset);
    if (newRows >= kMinNewRows && !stillBottomTrusted_ && NewRowsUndrawn(frame, newRows)) {
        if (++undrawnCount_ <= kUndrawnFramesInARow)
            return StitchResult::Undrawn;
        LogFormat("[LongScreenshot] the region's last rows stayed as they were through {} frames: taken as the page's",
                  kUndrawnFramesInARow);
        stillBottomTrusted_ = true;
    }
    undrawnCount_ = 0;
    if (newRows >= kMinNewRows) {
        noProgressCount_ = 0;
        // The held band is given the frame's rows for it, then the frame's rows below are appended.
        const std::int32_t kept = fullHeight - heldRows_;
        const std::size_t rowBytes = static_cast<std::size_t>(image_.stride);
        image_.pixels.resize(rowBytes * static_cast<std::size_t>(kept));
        coarseRows_.resize(coarseRowBytes_ * static_cast<std::size_t>(kept));
        rowSums_.resize(kRowSumParts * static_cast<std::size_t>(kept));
        image_.height = kept;
        firstChangedRow_ = kept;
        const std::int32_t overlap = kept - *offset;
        const std::int32_t rows = std::min(frame.height - overlap, maxHeight_ - kept);
        // Grow by doubling (up to the maximum) so that appending stays linear in the rows.
        const std::size_t needed = image_.pixels.size() + rowBytes * static_cast<std::size_t>(rows);
        if (needed > image_.pixels.capacity()) {
            const std::size_t ceiling = rowBytes * static_cast<std::size_t>(maxHeight_);
            image_.pixels.reserve(std::max(needed, std::min(2 * image_.pixels.capacity(), ceiling)));
        }
        for (std::int32_t y = overlap; y < overlap + rows; ++y)
            image_.pixels.insert(image_.pixels.end(), Row(frame, y), Row(frame, y) + rowBytes);
        PackCoarseRows(frame, overlap, rows);
        image_.height += rows;
        rowsAppended_ += image_.height - fullHeight;
        heldRows_ = PlainBottomRows(frame.height);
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
