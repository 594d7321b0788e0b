#include "devices/device_crypto.h"

#include <algorithm>
#include <array>
#include <cctype>

#include <gtest/gtest.h>
#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>
#include <mbedtls/rsa.h>

#include "devices/device_text.h"
#include "devices/random_source.h"

namespace quorv {
namespace {

class Key {
public:
    Key() { mbedtls_pk_init(&pk_); }
    ~Key() { mbedtls_pk_free(&pk_); }
    mbedtls_pk_context& get() { return pk_; }

    bool MakeEc(mbedtls_ecp_group_id curve, RandomSource& random) {
        return mbedtls_pk_setup(&pk_, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0 &&
               mbedtls_ecp_gen_key(curve, mbedtls_pk_ec(pk_), &RandomSource::Generate, random.Context()) == 0;
    }
    bool MakeRsa(RandomSource& random) {
        return mbedtls_pk_setup(&pk_, mbedtls_pk_info_from_type(MBEDTLS_PK_RSA)) == 0 &&
               mbedtls_rsa_gen_key(mbedtls_pk_rsa(pk_), &RandomSource::Generate, random.Context(), 1024, 65537) == 0;
    }

private:
    mbedtls_pk_context pk_;
};

class DeviceCryptoTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(random.Seed("device crypto test")); }
    RandomSource random;
};

TEST_F(DeviceCryptoTest, P256SignatureVerifiesOnlyForItsTextAndKey) {
    Key key;
    ASSERT_TRUE(key.MakeEc(MBEDTLS_ECP_DP_SECP256R1, random));
    const Bytes der = PublicKeyDer(key.get());
    ASSERT_FALSE(der.empty());
    const std::string signature = SignWithKey(key.get(), random, R"({"a":1})");
    ASSERT_FALSE(signature.empty());
    EXPECT_TRUE(VerifyDeviceSignature(der, R"({"a":1})", signature));

    // Hex is read in either case.
    std::string upper = signature;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(VerifyDeviceSignature(der, R"({"a":1})", upper));

    Key other;
    ASSERT_TRUE(other.MakeEc(MBEDTLS_ECP_DP_SECP256R1, random));
    const struct {
        const char* name;
        Bytes key;
        std::string text;
        std::string signature;
    } refused[] = {
        {"other text", der, R"({"a":2})", signature},
        {"other key", PublicKeyDer(other.get()), R"({"a":1})", signature},
        {"odd hex", der, R"({"a":1})", signature.substr(1)},
        {"non-hex", der, R"({"a":1})", "zz" + signature.substr(2)},
        {"empty signature", der, R"({"a":1})", ""},
        {"empty key", {}, R"({"a":1})", signature},
        {"garbage key", Bytes{1, 2, 3}, R"({"a":1})", signature},
    };
    for (const auto& c : refused)
        EXPECT_FALSE(VerifyDeviceSignature(c.key, c.text, c.signature)) << c.name;
}

TEST_F(DeviceCryptoTest, ValidSignaturesOfOtherKeyKindsAreRefused) {
    // The signatures are genuine (mbedTLS verifies them), but only P-256 device keys count.
    Key p384;
    ASSERT_TRUE(p384.MakeEc(MBEDTLS_ECP_DP_SECP384R1, random));
    Key rsa;
    ASSERT_TRUE(rsa.MakeRsa(random));
    for (Key* key : {&p384, &rsa}) {
        const std::string signature = SignWithKey(key->get(), random, "hello");
        ASSERT_FALSE(signature.empty());
        const Bytes digestSignature = HexDecode(signature);
        std::array<std::uint8_t, 32> digest{};
        ASSERT_TRUE(Sha256(reinterpret_cast<const std::uint8_t*>("hello"), 5, digest));
        ASSERT_EQ(mbedtls_pk_verify(&key->get(), MBEDTLS_MD_SHA256, digest.data(), 32, digestSignature.data(),
                                    digestSignature.size()),
                  0);
        EXPECT_FALSE(VerifyDeviceSignature(PublicKeyDer(key->get()), "hello", signature));
    }
}

TEST_F(DeviceCryptoTest, FingerprintIsSha256OfTheDerInHex) {
    EXPECT_EQ(Fingerprint({}), "");
    // SHA-256("abc").
    EXPECT_EQ(Fingerprint(Bytes{'a', 'b', 'c'}), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(PairingCodeTest, SixDigitsThatChangeWithEveryInput) {
    const Bytes transcript(32, 0x11);
    const Bytes asking(kPairingNonceSize, 0x22);
    const Bytes answering(kPairingNonceSize, 0x33);
    const std::string code = PairingCode(transcript, asking, answering);
    ASSERT_EQ(code.size(), 6u);
    EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) { return std::isdigit(c) != 0; }));
    EXPECT_EQ(PairingCode(transcript, asking, answering), code);

    // Each change of one input, one at a time: a middle key changes the transcript, a new session
    // changes the nonces, and the nonces' order counts.
    Bytes otherTranscript = transcript;
    otherTranscript[31] ^= 1;
    Bytes otherAsking = asking;
    otherAsking[0] ^= 0x80;
    Bytes otherAnswering = answering;
    otherAnswering[15] ^= 4;
    const struct {
        const char* name;
        std::string code;
    } changed[] = {
        {"transcript", PairingCode(otherTranscript, asking, answering)},
        {"asking nonce", PairingCode(transcript, otherAsking, answering)},
        {"answering nonce", PairingCode(transcript, asking, otherAnswering)},
        {"nonces swapped", PairingCode(transcript, answering, asking)},
    };
    for (const auto& row : changed) {
        EXPECT_EQ(row.code.size(), 6u) << row.name;
        EXPECT_NE(row.code, code) << row.name;
    }

    const struct {
        const char* name;
        Bytes transcript, asking, answering;
    } refused[] = {
        {"no transcript", {}, asking, answering},
        {"short asking nonce", transcript, Bytes(16, 0x22), answering},
        {"long answering nonce", transcript, asking, Bytes(kPairingNonceSize + 1, 0x33)},
        {"no nonces", transcript, {}, {}},
    };
    for (const auto& row : refused)
        EXPECT_EQ(PairingCode(row.transcript, row.asking, row.answering), "") << row.name;
}

TEST(PairingCodeTest, CommitmentBindsTheNonceToTheSession) {
    const Bytes transcript(32, 0x44);
    const Bytes nonce(kPairingNonceSize, 0x55);
    const std::string commitment = PairingCommitment(transcript, nonce);
    ASSERT_EQ(commitment.size(), 64u);
    EXPECT_EQ(HexDecode(commitment).size(), 32u);
    Bytes otherNonce = nonce;
    otherNonce.back() ^= 1;
    Bytes otherTranscript = transcript;
    otherTranscript.front() ^= 1;
    EXPECT_NE(PairingCommitment(transcript, otherNonce), commitment);
    EXPECT_NE(PairingCommitment(otherTranscript, nonce), commitment);
    // The commitment does not give the nonce away.
    EXPECT_EQ(commitment.find(HexEncode(nonce)), std::string::npos);
    EXPECT_EQ(PairingCommitment({}, nonce), "");
    EXPECT_EQ(PairingCommitment(transcript, Bytes(8, 1)), "");
}

}  // namespace
}  // namespace quorv
