#include "devices/record_gcm.h"

#include <gtest/gtest.h>
#include <mbedtls/gcm.h>

#include <algorithm>
#include <random>
#include <vector>

#include "devices/clipboard_range_record.h"
#include "devices/device_text.h"

namespace quorv {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes RandomBytes(std::mt19937& random, std::size_t n) {
    Bytes bytes(n);
    for (auto& b : bytes)
        b = static_cast<std::uint8_t>(random());
    return bytes;
}

struct Sealed {
    Bytes text;
    Bytes tag = Bytes(kRecordGcmTagSize);
};

Sealed MbedTlsSeal(const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& plain) {
    Sealed out;
    out.text.resize(plain.size());
    mbedtls_gcm_context context;
    mbedtls_gcm_init(&context);
    EXPECT_EQ(mbedtls_gcm_setkey(&context, MBEDTLS_CIPHER_ID_AES, key.data(), 128), 0);
    EXPECT_EQ(
        mbedtls_gcm_crypt_and_tag(&context, MBEDTLS_GCM_ENCRYPT, plain.size(), nonce.data(), nonce.size(), aad.data(),
                                  aad.size(), plain.data(), out.text.data(), out.tag.size(), out.tag.data()),
        0);
    mbedtls_gcm_free(&context);
    return out;
}

Sealed HardwareSeal(const Bytes& key, const Bytes& nonce, const Bytes& aad, const Bytes& plain) {
    Sealed out;
    out.text.resize(plain.size());
    EXPECT_TRUE(RecordGcmSeal(key.data(), nonce.data(), aad.data(), aad.size(), plain.data(), plain.size(),
                              out.text.data(), out.tag.data()));
    return out;
}

bool HardwareOpen(const Bytes& key, const Bytes& nonce, const Bytes& aad, const Sealed& sealed, Bytes& plain) {
    plain.assign(sealed.text.size(), 0xee);
    return RecordGcmOpen(key.data(), nonce.data(), aad.data(), aad.size(), sealed.text.data(), sealed.text.size(),
                         sealed.tag.data(), plain.data());
}

#define SKIP_WITHOUT_INSTRUCTIONS()                                            \
    do {                                                                       \
        if (!RecordGcmAvailable())                                             \
            GTEST_SKIP() << "no AES-NI and PCLMULQDQ code for this processor"; \
    } while (false)

TEST(RecordGcm, KnownAnswers) {
    SKIP_WITHOUT_INSTRUCTIONS();
    // AES-128 with a zero key and nonce: no text, then one zero block.
    const Bytes zeroKey(16, 0);
    const Bytes zeroNonce(12, 0);
    Sealed empty = HardwareSeal(zeroKey, zeroNonce, {}, {});
    EXPECT_EQ(HexEncode(empty.tag), "58e2fccefa7e3061367f1d57a4e7455a");
    Sealed one = HardwareSeal(zeroKey, zeroNonce, {}, Bytes(16, 0));
    EXPECT_EQ(HexEncode(one.text), "0388dace60b6a392f328c2b971b2fe78");
    EXPECT_EQ(HexEncode(one.tag), "ab6e47d42cec13bdf53a67b21257bddf");
    // Four blocks less four bytes with 20 bytes of associated data.
    const Bytes key = HexDecode("feffe9928665731c6d6a8f9467308308");
    const Bytes nonce = HexDecode("cafebabefacedbaddecaf888");
    const Bytes aad = HexDecode("feedfacedeadbeeffeedfacedeadbeefabaddad2");
    const Bytes plain = HexDecode(
        "d9313225f88406e5a55909c5aff5269a86a7a9531534f7da2e4c303d8a318a721c3c0c95956809532fcf0e2449a6b525b16aedf5aa0de6"
        "57"
        "ba637b39");
    const Sealed sealed = HardwareSeal(key, nonce, aad, plain);
    EXPECT_EQ(HexEncode(sealed.text),
              "42831ec2217774244b7221b784d0d49ce3aa212f2c02a4e035c17e2329aca12e21d514b25466931c7d8f6a5aac84aa051ba30b39"
              "6a0aac973d58e091");
    EXPECT_EQ(HexEncode(sealed.tag), "5bc94fbc3221a5db94fae95ae7121a47");
    Bytes opened;
    EXPECT_TRUE(HardwareOpen(key, nonce, aad, sealed, opened));
    EXPECT_EQ(opened, plain);
}

// Every length around the block and the eight-block batch, and a whole range record, against mbedTLS.
TEST(RecordGcm, SameBytesAsMbedTlsForEveryLength) {
    SKIP_WITHOUT_INSTRUCTIONS();
    std::mt19937 random(7);
    std::vector<std::size_t> lengths;
    for (std::size_t n = 0; n <= 300; ++n)
        lengths.push_back(n);
    for (const std::size_t n : {1023u, 1024u, 1025u, 4096u + 9u})
        lengths.push_back(n);
    lengths.push_back(kMaxRangeRecord);
    for (const std::size_t n : lengths) {
        const std::size_t aadLength = std::vector<std::size_t>{0, 9, 16, 17, 40}[n % 5];
        const Bytes key = RandomBytes(random, 16);
        const Bytes nonce = RandomBytes(random, 12);
        const Bytes aad = RandomBytes(random, aadLength);
        const Bytes plain = RandomBytes(random, n);
        const Sealed expected = MbedTlsSeal(key, nonce, aad, plain);
        const Sealed sealed = HardwareSeal(key, nonce, aad, plain);
        ASSERT_EQ(sealed.text, expected.text) << n << " bytes";
        ASSERT_EQ(sealed.tag, expected.tag) << n << " bytes";
        Bytes opened;
        ASSERT_TRUE(HardwareOpen(key, nonce, aad, expected, opened)) << n << " bytes";
        ASSERT_EQ(opened, plain) << n << " bytes";
    }
}

TEST(RecordGcm, SealsAndOpensInPlace) {
    SKIP_WITHOUT_INSTRUCTIONS();
    std::mt19937 random(11);
    const Bytes key = RandomBytes(random, 16);
    const Bytes nonce = RandomBytes(random, 12);
    const Bytes aad = RandomBytes(random, 9);
    const Bytes plain = RandomBytes(random, 128 * 3 + 16 * 2 + 5);
    const Sealed expected = MbedTlsSeal(key, nonce, aad, plain);
    Bytes buffer = plain;
    Bytes tag(kRecordGcmTagSize);
    ASSERT_TRUE(RecordGcmSeal(key.data(), nonce.data(), aad.data(), aad.size(), buffer.data(), buffer.size(),
                              buffer.data(), tag.data()));
    EXPECT_EQ(buffer, expected.text);
    EXPECT_EQ(tag, expected.tag);
    ASSERT_TRUE(RecordGcmOpen(key.data(), nonce.data(), aad.data(), aad.size(), buffer.data(), buffer.size(),
                              tag.data(), buffer.data()));
    EXPECT_EQ(buffer, plain);
}

// One changed bit anywhere (a batch of eight blocks, a single block, the last bytes, the tag, the
// associated data, the nonce) fails the open and leaves zeros where the text would be.
TEST(RecordGcm, AnyChangedBitFailsAndZeroesTheText) {
    SKIP_WITHOUT_INSTRUCTIONS();
    std::mt19937 random(5);
    const Bytes key = RandomBytes(random, 16);
    const Bytes nonce = RandomBytes(random, 12);
    const Bytes aad = RandomBytes(random, 9);
    const Bytes plain = RandomBytes(random, 128 + 16 + 7);
    const Sealed sealed = HardwareSeal(key, nonce, aad, plain);
    const Bytes zeros(plain.size(), 0);
    Bytes opened;
    for (const std::size_t at : {std::size_t{0}, std::size_t{77}, std::size_t{130}, plain.size() - 1}) {
        Sealed changed = sealed;
        changed.text[at] ^= 0x01;
        EXPECT_FALSE(HardwareOpen(key, nonce, aad, changed, opened)) << at;
        EXPECT_EQ(opened, zeros) << at;
    }
    for (const std::size_t at : {std::size_t{0}, std::size_t{15}}) {
        Sealed changed = sealed;
        changed.tag[at] ^= 0x80;
        EXPECT_FALSE(HardwareOpen(key, nonce, aad, changed, opened)) << at;
        EXPECT_EQ(opened, zeros) << at;
    }
    Bytes otherAad = aad;
    otherAad[8] ^= 0x02;
    EXPECT_FALSE(HardwareOpen(key, nonce, otherAad, sealed, opened));
    Bytes otherNonce = nonce;
    otherNonce[11] ^= 0x01;
    EXPECT_FALSE(HardwareOpen(key, otherNonce, aad, sealed, opened));
    EXPECT_EQ(opened, zeros);
    EXPECT_TRUE(HardwareOpen(key, nonce, aad, sealed, opened));
    EXPECT_EQ(opened, plain);
}

}  // namespace
}  // namespace quorv
