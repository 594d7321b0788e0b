#include "lumo/platform/base_frame_raster.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define LUMO_BASE_FRAME_AVX2 1
#endif

namespace lumo {
namespace {

// The renderer's channel arithmetic: a word's channels scaled by a/256 with a raised by one, and a
// channel scaled by an 8-bit alpha rounding up.
inline std::uint32_t scaleWord(std::uint32_t c, std::uint32_t a) {
    ++a;
    return ((((c >> 8) & 0x00ff00ffu) * a) & 0xff00ff00u) + ((((c & 0x00ff00ffu) * a) >> 8) & 0x00ff00ffu);
}

inline std::uint32_t scaleChannel(std::uint32_t c, std::uint32_t a) {
    return (c * a + 0xffu) >> 8;
}

#if defined(LUMO_BASE_FRAME_AVX2)
// blendSpan's arithmetic on sixteen channels at a time, on processors that have it: the dim covers most of
// a desktop, and eight channels to a multiply made the blend cost more than moving its words (measured on a
// 3840 x 2160 frame, 2.0 ms against 1.75 ms; a plain copy takes 1.4 ms).
__attribute__((target("avx2"))) std::size_t blendSpanWide(std::uint32_t* dst, const std::uint32_t* src,
                                                          std::size_t count, std::uint32_t color,
                                                          std::uint32_t inverse) {
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(inverse + 1));
    const __m256i add = _mm256_set1_epi32(static_cast<int>(color));
    const __m256i zero = _mm256_setzero_si256();
    std::size_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i words = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        // Unpacking and packing work within each 128-bit lane, so the words keep their places.
        const __m256i low = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(words, zero), factor), 8);
        const __m256i high = _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(words, zero), factor), 8);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + x), _mm256_add_epi32(_mm256_packus_epi16(low, high), add));
    }
    return x;
}

bool hasAvx2() {
    static const bool avx2 = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return avx2;
}
#endif

// dst[x] = color + scaleWord(src[x], inverse) over a span (src may be dst). Each channel times (inverse + 1)
// fits 16 bits, so eight channels go through one 16-bit multiply; the words come out the same as one at a time.
void blendSpan(std::uint32_t* dst, const std::uint32_t* src, std::size_t count, std::uint32_t color,
               std::uint32_t inverse) {
    std::size_t x = 0;
#if defined(LUMO_BASE_FRAME_AVX2)
    if (hasAvx2())
        x = blendSpanWide(dst, src, count, color, inverse);
#endif
#if defined(__SSE2__)
    const __m128i factor = _mm_set1_epi16(static_cast<short>(inverse + 1));
    const __m128i add = _mm_set1_epi32(static_cast<int>(color));
    const __m128i zero = _mm_setzero_si128();
    for (; x + 4 <= count; x += 4) {
        const __m128i words = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        const __m128i low = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(words, zero), factor), 8);
        const __m128i high = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(words, zero), factor), 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_add_epi32(_mm_packus_epi16(low, high), add));
    }
#endif
    for (; x < count; ++x)
        dst[x] = color + scaleWord(src[x], inverse);
}

// One rectangle's colour, premultiplied, ready for the row loop.
struct RowRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    std::uint32_t color = 0;
    std::uint32_t inverse = 0;  // 255 - alpha; 0 for an opaque fill
};

}  // namespace

void composeBaseFrame(std::uint32_t* target, int width, int height, const std::uint32_t* source, int sourceWidth,
                      int sourceHeight, int dx, int dy, const std::vector<SolidPixelRect>& rects) {
    if (width <= 0 || height <= 0 || dx > 0 || dy > 0 || dx + sourceWidth < width || dy + sourceHeight < height)
        return;
    std::vector<RowRect> shown;
    shown.reserve(rects.size());
    for (const SolidPixelRect& rect : rects) {
        RowRect row{std::clamp(rect.left, 0, width), std::clamp(rect.top, 0, height), std::clamp(rect.right, 0, width),
                    std::clamp(rect.bottom, 0, height)};
        if (row.left >= row.right || row.top >= row.bottom || rect.a == 0)
            continue;
        std::uint32_t r = rect.r, g = rect.g, b = rect.b;
        const std::uint32_t a = rect.a;
        if (a < 255) {
            r = scaleChannel(r, a);
            g = scaleChannel(g, a);
            b = scaleChannel(b, a);
        }
        row.color = (a << 24) | (r << 16) | (g << 8) | b;
        row.inverse = 255 - a;
        shown.push_back(row);
    }
    // A row whose rectangles do not overlap is written from the source in one pass: the parts under a
    // rectangle blended (or filled) straight from it, the rest copied. Overlapping ones are laid over a
    // copied row in turn.
    std::vector<const RowRect*> row;
    row.reserve(shown.size());
    for (int y = 0; y < height; ++y) {
        std::uint32_t* line = target + std::size_t(y) * std::size_t(width);
        const std::uint32_t* from = source + std::size_t(y - dy) * std::size_t(sourceWidth) + std::size_t(-dx);
        row.clear();
        for (const RowRect& rect : shown) {
            if (y >= rect.top && y < rect.bottom)
                row.push_back(&rect);
        }
        std::sort(row.begin(), row.end(), [](const RowRect* a, const RowRect* b) { return a->left < b->left; });
        bool apart = true;
        for (std::size_t i = 1; i < row.size() && apart; ++i)
            apart = row[i]->left >= row[i - 1]->right;
        if (!apart) {
            std::memcpy(line, from, std::size_t(width) * 4);
            for (const RowRect& rect : shown) {
                if (y < rect.top || y >= rect.bottom)
                    continue;
                const std::size_t count = std::size_t(rect.right - rect.left);
                if (rect.inverse == 0)
                    std::fill_n(line + rect.left, count, rect.color);
                else
                    blendSpan(line + rect.left, line + rect.left, count, rect.color, rect.inverse);
            }
            continue;
        }
        int x = 0;
        for (const RowRect* rect : row) {
            std::memcpy(line + x, from + x, std::size_t(rect->left - x) * 4);
            const std::size_t count = std::size_t(rect->right - rect->left);
            if (rect->inverse == 0)
                std::fill_n(line + rect->left, count, rect->color);
            else
                blendSpan(line + rect->left, from + rect->left, count, rect->color, rect->inverse);
            x = rect->right;
        }
        std::memcpy(line + x, from + x, std::size_t(width - x) * 4);
    }
}

}  // namespace lumo
