#include "devices/device_crypto.h"

#include <initializer_list>

#include <mbedtls/ecdsa.h>
#include <mbedtls/ecp.h>
#include <mbedtls/hkdf.h>
#include <mbedtls/md.h>
#include <mbedtls/sha256.h>

#include "devices/device_text.h"
#include "devices/random_source.h"

namespace quorv {

namespace {

constexpr std::size_t kSignatureBufferSize = 1024;
constexpr std::size_t kPublicKeyBufferSize = 2048;

class PkContext {
public:
    PkContext() { mbedtls_pk_init(&pk_); }
    ~PkContext() { mbedtls_pk_free(&pk_); }
    PkContext(const PkContext&) = delete;
    PkContext& operator=(const PkContext&) = delete;
    mbedtls_pk_context* get() { return &pk_; }

private:
    mbedtls_pk_context pk_;
};

}  // namespace

bool Sha256(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest) {
    return mbedtls_sha256(data, length, digest.data(), 0) == 0;
}

Bytes HkdfSha256(const Bytes& salt, const Bytes& inputKey, std::string_view info, std::size_t length) {
    const mbedtls_md_info_t* md = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (md == nullptr || length == 0)
        return {};
    Bytes output(length);
    const int rc =
        mbedtls_hkdf(md, salt.data(), salt.size(), inputKey.data(), inputKey.size(),
                     reinterpret_cast<const unsigned char*>(info.data()), info.size(), output.data(), output.size());
    if (rc != 0)
        return {};
    return output;
}

namespace {

constexpr std::string_view kCommitmentLabel = "quorv pairing commitment";
constexpr std::string_view kCodeLabel = "quorv pairing code";

// SHA-256 over the label and each part, each part preceded by its length.
bool LabelledDigest(std::string_view label, std::initializer_list<const Bytes*> parts,
                    std::array<std::uint8_t, 32>& digest) {
    Bytes input(label.begin(), label.end());
    for (const Bytes* part : parts) {
        const auto size = static_cast<std::uint32_t>(part->size());
        input.insert(input.end(), {static_cast<std::uint8_t>(size >> 24), static_cast<std::uint8_t>(size >> 16),
                                   static_cast<std::uint8_t>(size >> 8), static_cast<std::uint8_t>(size)});
        input.insert(input.end(), part->begin(), part->end());
    }
    return Sha256(input.data(), input.size(), digest);
}

}  // namespace

std::string PairingCommitment(const Bytes& transcriptHash, const Bytes& nonce) {
    std::array<std::uint8_t, 32> digest{};
    if (transcriptHash.empty() || nonce.size() != kPairingNonceSize ||
        !LabelledDigest(kCommitmentLabel, {&transcriptHash, &nonce}, digest))
        return {};
    return HexEncode(digest.data(), digest.size());
}

std::string PairingCode(const Bytes& transcriptHash, const Bytes& askingNonce, const Bytes& answeringNonce) {
    std::array<std::uint8_t, 32> digest{};
    if (transcriptHash.empty() || askingNonce.size() != kPairingNonceSize ||
        answeringNonce.size() != kPairingNonceSize ||
        !LabelledDigest(kCodeLabel, {&transcriptHash, &askingNonce, &answeringNonce}, digest))
        return {};
    // Eight bytes leave a bias of the remainder below one in 10^13.
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < 8; ++i)
        value = (value << 8) | digest[i];
    std::string code = std::to_string(value % 1000000);
    return std::string(6 - code.size(), '0') + code;
}

std::string Fingerprint(const Bytes& publicKeyDer) {
    if (publicKeyDer.empty())
        return {};
    std::array<std::uint8_t, 32> digest{};
    if (!Sha256(publicKeyDer.data(), publicKeyDer.size(), digest))
        return {};
    return HexEncode(digest.data(), digest.size());
}

std::string SignWithKey(mbedtls_pk_context& key, RandomSource& random, std::string_view text) {
    std::array<std::uint8_t, 32> digest{};
    if (!Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest))
        return {};
    std::vector<std::uint8_t> signature(kSignatureBufferSize);
    std::size_t written = 0;
    if (mbedtls_pk_sign(&key, MBEDTLS_MD_SHA256, digest.data(), digest.size(), signature.data(), signature.size(),
                        &written, &RandomSource::Generate, random.Context()) != 0) {
        return {};
    }
    return HexEncode(signature.data(), written);
}

bool VerifyDeviceSignature(const Bytes& publicKeyDer, std::string_view text, std::string_view signatureHex) {
    const Bytes signature = HexDecode(signatureHex);
    if (publicKeyDer.empty() || signature.empty())
        return false;
    PkContext key;
    if (mbedtls_pk_parse_public_key(key.get(), publicKeyDer.data(), publicKeyDer.size()) != 0)
        return false;
    if (!mbedtls_pk_can_do(key.get(), MBEDTLS_PK_ECDSA) || mbedtls_pk_get_type(key.get()) != MBEDTLS_PK_ECKEY)
        return false;
    const mbedtls_ecp_keypair* ec = mbedtls_pk_ec(*key.get());
    if (ec == nullptr || mbedtls_ecp_keypair_get_group_id(ec) != MBEDTLS_ECP_DP_SECP256R1)
        return false;
    std::array<std::uint8_t, 32> digest{};
    if (!Sha256(reinterpret_cast<const std::uint8_t*>(text.data()), text.size(), digest))
        return false;
    return mbedtls_pk_verify(key.get(), MBEDTLS_MD_SHA256, digest.data(), digest.size(), signature.data(),
                             signature.size()) == 0;
}

Bytes PublicKeyDer(mbedtls_pk_context& key) {
    Bytes buffer(kPublicKeyBufferSize);
    // The DER is written at the end of the buffer; the result is its length.
    const int written = mbedtls_pk_write_pubkey_der(&key, buffer.data(), buffer.size());
    if (written <= 0)
        return {};
    return Bytes(buffer.end() - written, buffer.end());
}

}  // namespace quorv
