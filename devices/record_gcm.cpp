// AES-128-GCM on AES-NI and PCLMULQDQ. GHASH works on byte-reversed blocks: a block and H are
// reversed with PSHUFB, multiplied with four carry-less multiplies, the 256-bit product shifted left
// by one bit and reduced modulo x^128 + x^7 + x^2 + x + 1 in two phases. Eight blocks are hashed as
// (Y ^ C1)·H^8 ^ C2·H^7 ^ … ^ C8·H, their products added before a single reduction.

#include "devices/record_gcm.h"

#include <atomic>
#include <cstring>

#include <mbedtls/platform_util.h>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define QUORV_RECORD_GCM_X86 1
#include <cpuid.h>
#include <immintrin.h>
#endif

namespace quorv {

namespace {

std::atomic<bool> turnedOffForTest{false};

}  // namespace

void TurnOffRecordGcmForTest(bool off) {
    turnedOffForTest.store(off, std::memory_order_relaxed);
}

#if defined(QUORV_RECORD_GCM_X86)

#define QUORV_GCM_TARGET __attribute__((target("aes,pclmul,ssse3")))

namespace {

// Bytes GCM takes under one key and nonce: 2^36 - 32 of text, 2^61 - 1 of associated data.
constexpr std::uint64_t kGcmMaxText = (std::uint64_t{1} << 36) - 32;
constexpr std::uint64_t kGcmMaxAad = (std::uint64_t{1} << 61) - 1;

bool GcmLengthsTaken(std::size_t aadLength, std::size_t length) {
    return static_cast<std::uint64_t>(length) <= kGcmMaxText && static_cast<std::uint64_t>(aadLength) <= kGcmMaxAad;
}

// The round keys of AES-128 and H^1 … H^8 (byte-reversed).
struct GcmKeys {
    __m128i round[11];
    __m128i h[8];
};

QUORV_GCM_TARGET inline __m128i GcmReverse(__m128i x) {
    return _mm_shuffle_epi8(x, _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
}

QUORV_GCM_TARGET inline __m128i GcmExpandStep(__m128i key, __m128i assist) {
    assist = _mm_shuffle_epi32(assist, 0xff);
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    key = _mm_xor_si128(key, _mm_slli_si128(key, 4));
    return _mm_xor_si128(key, assist);
}

template <int RoundConstant>
QUORV_GCM_TARGET inline __m128i GcmNextRoundKey(__m128i key) {
    return GcmExpandStep(key, _mm_aeskeygenassist_si128(key, RoundConstant));
}

QUORV_GCM_TARGET inline __m128i GcmEncrypt(const __m128i* round, __m128i block) {
    block = _mm_xor_si128(block, round[0]);
    for (int r = 1; r < 10; ++r)
        block = _mm_aesenc_si128(block, round[r]);
    return _mm_aesenclast_si128(block, round[10]);
}

QUORV_GCM_TARGET inline void GcmEncrypt8(const __m128i* round, __m128i* blocks) {
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        blocks[i] = _mm_xor_si128(blocks[i], round[0]);
    for (int r = 1; r < 10; ++r) {
        const __m128i key = round[r];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            blocks[i] = _mm_aesenc_si128(blocks[i], key);
    }
#pragma GCC unroll 8
    for (int i = 0; i < 8; ++i)
        blocks[i] = _mm_aesenclast_si128(blocks[i], round[10]);
}

// A carry-less product before its reduction: the low and high halves and the middle terms.
struct GcmWide {
    __m128i low;
    __m128i middle;
    __m128i high;
};

QUORV_GCM_TARGET inline void GcmMultiplyAdd(GcmWide& sum, __m128i a, __m128i b) {
    sum.low = _mm_xor_si128(sum.low, _mm_clmulepi64_si128(a, b, 0x00));
    sum.high = _mm_xor_si128(sum.high, _mm_clmulepi64_si128(a, b, 0x11));
    sum.middle =
        _mm_xor_si128(sum.middle, _mm_xor_si128(_mm_clmulepi64_si128(a, b, 0x10), _mm_clmulepi64_si128(a, b, 0x01)));
}

QUORV_GCM_TARGET inline __m128i GcmReduce(const GcmWide& sum) {
    __m128i low = _mm_xor_si128(sum.low, _mm_slli_si128(sum.middle, 8));
    __m128i high = _mm_xor_si128(sum.high, _mm_srli_si128(sum.middle, 8));
    // The 256-bit product of byte-reversed factors, shifted left by one bit.
    __m128i lowCarry = _mm_srli_epi32(low, 31);
    __m128i highCarry = _mm_srli_epi32(high, 31);
    low = _mm_slli_epi32(low, 1);
    high = _mm_slli_epi32(high, 1);
    const __m128i across = _mm_srli_si128(lowCarry, 12);
    highCarry = _mm_slli_si128(highCarry, 4);
    lowCarry = _mm_slli_si128(lowCarry, 4);
    low = _mm_or_si128(low, lowCarry);
    high = _mm_or_si128(_mm_or_si128(high, highCarry), across);
    // First phase of the reduction.
    __m128i a = _mm_xor_si128(_mm_xor_si128(_mm_slli_epi32(low, 31), _mm_slli_epi32(low, 30)), _mm_slli_epi32(low, 25));
    const __m128i carried = _mm_srli_si128(a, 4);
    a = _mm_slli_si128(a, 12);
    low = _mm_xor_si128(low, a);
    // Second phase.
    __m128i b = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi32(low, 1), _mm_srli_epi32(low, 2)), _mm_srli_epi32(low, 7));
    b = _mm_xor_si128(b, carried);
    low = _mm_xor_si128(low, b);
    return _mm_xor_si128(high, low);
}

QUORV_GCM_TARGET inline __m128i GcmMultiply(__m128i a, __m128i b) {
    GcmWide sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    GcmMultiplyAdd(sum, a, b);
    return GcmReduce(sum);
}

// Y after eight more blocks (as they are in memory).
QUORV_GCM_TARGET inline __m128i GcmHash8(const GcmKeys& keys, __m128i y, const __m128i* blocks) {
    GcmWide sum{_mm_setzero_si128(), _mm_setzero_si128(), _mm_setzero_si128()};
    GcmMultiplyAdd(sum, _mm_xor_si128(y, GcmReverse(blocks[0])), keys.h[7]);
#pragma GCC unroll 7
    for (int i = 1; i < 8; ++i)
        GcmMultiplyAdd(sum, GcmReverse(blocks[i]), keys.h[7 - i]);
    return GcmReduce(sum);
}

QUORV_GCM_TARGET inline __m128i GcmHashBlock(const GcmKeys& keys, __m128i y, __m128i block) {
    return GcmMultiply(_mm_xor_si128(y, GcmReverse(block)), keys.h[0]);
}

// A block of the first `n` (below 16) bytes and zeros after them.
QUORV_GCM_TARGET inline __m128i GcmLoadPartial(const std::uint8_t* bytes, std::size_t n) {
    alignas(16) std::uint8_t block[16] = {};
    std::memcpy(block, bytes, n);
    const __m128i loaded = _mm_load_si128(reinterpret_cast<const __m128i*>(block));
    mbedtls_platform_zeroize(block, sizeof block);
    return loaded;
}

QUORV_GCM_TARGET void GcmPrepare(const std::uint8_t* key, GcmKeys& keys) {
    __m128i* round = keys.round;
    round[0] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key));
    round[1] = GcmNextRoundKey<0x01>(round[0]);
    round[2] = GcmNextRoundKey<0x02>(round[1]);
    round[3] = GcmNextRoundKey<0x04>(round[2]);
    round[4] = GcmNextRoundKey<0x08>(round[3]);
    round[5] = GcmNextRoundKey<0x10>(round[4]);
    round[6] = GcmNextRoundKey<0x20>(round[5]);
    round[7] = GcmNextRoundKey<0x40>(round[6]);
    round[8] = GcmNextRoundKey<0x80>(round[7]);
    round[9] = GcmNextRoundKey<0x1b>(round[8]);
    round[10] = GcmNextRoundKey<0x36>(round[9]);
    keys.h[0] = GcmReverse(GcmEncrypt(round, _mm_setzero_si128()));
    for (int i = 1; i < 8; ++i)
        keys.h[i] = GcmMultiply(keys.h[i - 1], keys.h[0]);
}

QUORV_GCM_TARGET __m128i GcmHashBytes(const GcmKeys& keys, __m128i y, const std::uint8_t* bytes, std::size_t n) {
    for (; n >= 16; bytes += 16, n -= 16)
        y = GcmHashBlock(keys, y, _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes)));
    if (n != 0)
        y = GcmHashBlock(keys, y, GcmLoadPartial(bytes, n));
    return y;
}

// Counter mode from the block after `counter` (byte-reversed, so its last 32 bits are the low lane),
// hashing the ciphertext: the output when sealing, the input when opening. Returns Y.
template <bool Opening>
QUORV_GCM_TARGET __m128i GcmCrypt(const GcmKeys& keys, __m128i counter, __m128i y, const std::uint8_t* input,
                                  std::size_t n, std::uint8_t* output) {
    const __m128i one = _mm_set_epi32(0, 0, 0, 1);
    std::size_t at = 0;
    for (; n - at >= 128; at += 128) {
        __m128i stream[8];
        __m128i text[8];
        __m128i result[8];
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            counter = _mm_add_epi32(counter, one);
            stream[i] = GcmReverse(counter);
        }
        GcmEncrypt8(keys.round, stream);
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            text[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + at + 16 * i));
#pragma GCC unroll 8
        for (int i = 0; i < 8; ++i) {
            result[i] = _mm_xor_si128(stream[i], text[i]);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(output + at + 16 * i), result[i]);
        }
        y = GcmHash8(keys, y, Opening ? text : result);
    }
    for (; n - at >= 16; at += 16) {
        counter = _mm_add_epi32(counter, one);
        const __m128i text = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input + at));
        const __m128i result = _mm_xor_si128(GcmEncrypt(keys.round, GcmReverse(counter)), text);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(output + at), result);
        y = GcmHashBlock(keys, y, Opening ? text : result);
    }
    if (at < n) {
        const std::size_t rest = n - at;
        counter = _mm_add_epi32(counter, one);
        const __m128i text = GcmLoadPartial(input + at, rest);
        alignas(16) std::uint8_t block[16];
        _mm_store_si128(reinterpret_cast<__m128i*>(block),
                        _mm_xor_si128(GcmEncrypt(keys.round, GcmReverse(counter)), text));
        std::memcpy(output + at, block, rest);
        // The ciphertext's last block is hashed with zeros after its bytes.
        y = GcmHashBlock(keys, y, Opening ? text : GcmLoadPartial(block, rest));
        mbedtls_platform_zeroize(block, sizeof block);
    }
    return y;
}

// Whole GCM of one record: Y over the associated data and the text, then the tag block.
template <bool Opening>
QUORV_GCM_TARGET __m128i GcmRun(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* aad,
                                std::size_t aadLength, const std::uint8_t* input, std::size_t length,
                                std::uint8_t* output) {
    GcmKeys keys;
    GcmPrepare(key, keys);
    alignas(16) std::uint8_t first[16] = {};
    std::memcpy(first, nonce, kRecordGcmNonceSize);
    first[15] = 1;
    const __m128i j0 = _mm_load_si128(reinterpret_cast<const __m128i*>(first));
    __m128i y = GcmHashBytes(keys, _mm_setzero_si128(), aad, aadLength);
    y = GcmCrypt<Opening>(keys, GcmReverse(j0), y, input, length, output);
    const __m128i lengths = _mm_set_epi64x(static_cast<long long>(static_cast<std::uint64_t>(aadLength) * 8),
                                           static_cast<long long>(static_cast<std::uint64_t>(length) * 8));
    y = GcmMultiply(_mm_xor_si128(y, lengths), keys.h[0]);
    const __m128i tag = _mm_xor_si128(GcmReverse(y), GcmEncrypt(keys.round, j0));
    mbedtls_platform_zeroize(&keys, sizeof keys);
    return tag;
}

// Sealing and opening on the instructions, out of line and called only once RecordGcmAvailable said
// yes: the compiler may move their work anywhere inside them, but none of it runs on a processor
// without the instructions.
__attribute__((noinline)) QUORV_GCM_TARGET void GcmSealWithInstructions(const std::uint8_t* key,
                                                                        const std::uint8_t* nonce,
                                                                        const std::uint8_t* aad, std::size_t aadLength,
                                                                        const std::uint8_t* input, std::size_t length,
                                                                        std::uint8_t* output, std::uint8_t* tag) {
    const __m128i made = GcmRun<false>(key, nonce, aad, aadLength, input, length, output);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(tag), made);
}

__attribute__((noinline)) QUORV_GCM_TARGET bool GcmOpenWithInstructions(const std::uint8_t* key,
                                                                        const std::uint8_t* nonce,
                                                                        const std::uint8_t* aad, std::size_t aadLength,
                                                                        const std::uint8_t* input, std::size_t length,
                                                                        const std::uint8_t* tag, std::uint8_t* output) {
    const __m128i made = GcmRun<true>(key, nonce, aad, aadLength, input, length, output);
    // Every byte of the tag is compared, whichever differs.
    const __m128i given = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tag));
    const __m128i differs = _mm_xor_si128(made, given);
    if (_mm_movemask_epi8(_mm_cmpeq_epi8(differs, _mm_setzero_si128())) == 0xffff)
        return true;
    mbedtls_platform_zeroize(output, length);
    return false;
}

bool ProcessorHasGcmInstructions() {
    unsigned a = 0;
    unsigned b = 0;
    unsigned c = 0;
    unsigned d = 0;
    if (__get_cpuid(1, &a, &b, &c, &d) == 0)
        return false;
    return (c & bit_AES) != 0 && (c & bit_PCLMUL) != 0 && (c & bit_SSSE3) != 0;
}

}  // namespace

bool RecordGcmAvailable() {
    static const bool available = ProcessorHasGcmInstructions();
    return available && !turnedOffForTest.load(std::memory_order_relaxed);
}

bool RecordGcmSeal(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* aad, std::size_t aadLength,
                   const std::uint8_t* input, std::size_t length, std::uint8_t* output, std::uint8_t* tag) {
    if (!RecordGcmAvailable() || !GcmLengthsTaken(aadLength, length))
        return false;
    GcmSealWithInstructions(key, nonce, aad, aadLength, input, length, output, tag);
    return true;
}

bool RecordGcmOpen(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* aad, std::size_t aadLength,
                   const std::uint8_t* input, std::size_t length, const std::uint8_t* tag, std::uint8_t* output) {
    if (!RecordGcmAvailable() || !GcmLengthsTaken(aadLength, length))
        return false;
    return GcmOpenWithInstructions(key, nonce, aad, aadLength, input, length, tag, output);
}

#undef QUORV_GCM_TARGET

#else  // No AES-NI code in this build: RecordProtection uses mbedTLS.

bool RecordGcmAvailable() {
    return false;
}

bool RecordGcmSeal(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::size_t, const std::uint8_t*,
                   std::size_t, std::uint8_t*, std::uint8_t*) {
    return false;
}

bool RecordGcmOpen(const std::uint8_t*, const std::uint8_t*, const std::uint8_t*, std::size_t, const std::uint8_t*,
                   std::size_t, const std::uint8_t*, std::uint8_t*) {
    return false;
}

#endif

}  // namespace quorv
