#include "devices/x25519_exchange.h"

#include <algorithm>

#include <mbedtls/ecdh.h>

#include "devices/random_source.h"

namespace quorv {

namespace {

constexpr std::size_t kPointBufferSize = 100;
constexpr std::size_t kSecretBufferSize = 64;

}  // namespace

X25519Exchange::X25519Exchange() {
    mbedtls_ecp_group_init(&group_);
    mbedtls_mpi_init(&privateKey_);
    mbedtls_ecp_point_init(&publicKey_);
    mbedtls_ecp_point_init(&peerKey_);
}

X25519Exchange::~X25519Exchange() {
    mbedtls_ecp_point_free(&peerKey_);
    mbedtls_ecp_point_free(&publicKey_);
    mbedtls_mpi_free(&privateKey_);
    mbedtls_ecp_group_free(&group_);
}

std::vector<std::uint8_t> X25519Exchange::Generate(RandomSource& random) {
    haveKey_ = false;
    if (mbedtls_ecp_group_load(&group_, MBEDTLS_ECP_DP_CURVE25519) != 0)
        return {};
    if (mbedtls_ecp_gen_keypair(&group_, &privateKey_, &publicKey_, &RandomSource::Generate, random.Context()) != 0)
        return {};
    haveKey_ = true;
    return WritePublic();
}

std::vector<std::uint8_t> X25519Exchange::UsePrivateKey(const std::vector<std::uint8_t>& scalar, RandomSource& random) {
    haveKey_ = false;
    mbedtls_ecp_keypair pair;
    mbedtls_ecp_keypair_init(&pair);
    // Reading the key applies the RFC 7748 clamping of the scalar.
    bool ok = mbedtls_ecp_read_key(MBEDTLS_ECP_DP_CURVE25519, &pair, scalar.data(), scalar.size()) == 0 &&
              mbedtls_ecp_keypair_calc_public(&pair, &RandomSource::Generate, random.Context()) == 0 &&
              mbedtls_ecp_export(&pair, &group_, &privateKey_, &publicKey_) == 0;
    mbedtls_ecp_keypair_free(&pair);
    if (!ok)
        return {};
    haveKey_ = true;
    return WritePublic();
}

std::vector<std::uint8_t> X25519Exchange::WritePublic() {
    std::vector<std::uint8_t> buffer(kPointBufferSize);
    std::size_t written = 0;
    if (mbedtls_ecp_tls_write_point(&group_, &publicKey_, MBEDTLS_ECP_PF_UNCOMPRESSED, &written, buffer.data(),
                                    buffer.size()) != 0) {
        return {};
    }
    if (written != kPublicValueSize || buffer[0] != 0x20)
        return {};
    buffer.resize(written);
    return buffer;
}

bool X25519Exchange::ReadPeer(const std::vector<std::uint8_t>& publicValue) {
    havePeer_ = false;
    if (!haveKey_ || publicValue.empty())
        return false;
    const unsigned char* cursor = publicValue.data();
    if (mbedtls_ecp_tls_read_point(&group_, &peerKey_, &cursor, publicValue.size()) != 0)
        return false;
    if (cursor != publicValue.data() + publicValue.size())
        return false;
    havePeer_ = true;
    return true;
}

std::vector<std::uint8_t> X25519Exchange::SharedSecret(RandomSource& random) {
    if (!haveKey_ || !havePeer_)
        return {};
    mbedtls_mpi shared;
    mbedtls_mpi_init(&shared);
    std::vector<std::uint8_t> secret(kSecretBufferSize);
    bool ok = mbedtls_ecdh_compute_shared(&group_, &shared, &peerKey_, &privateKey_, &RandomSource::Generate,
                                          random.Context()) == 0;
    // X25519 secrets are little-endian, like the values on the wire.
    ok = ok && mbedtls_mpi_write_binary_le(&shared, secret.data(), kSecretSize) == 0;
    mbedtls_mpi_free(&shared);
    if (!ok)
        return {};
    secret.resize(kSecretSize);
    if (std::all_of(secret.begin(), secret.end(), [](std::uint8_t b) { return b == 0; }))
        return {};
    return secret;
}

}  // namespace quorv
