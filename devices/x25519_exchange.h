#pragma once
// The ephemeral X25519 key agreement of one session. Public values travel in the TLS point
// format: one length byte (32) followed by the 32-byte value, 33 bytes in all.

#include <cstdint>
#include <vector>

#include <mbedtls/bignum.h>
#include <mbedtls/ecp.h>

namespace quorv {

class RandomSource;

class X25519Exchange {
public:
    static constexpr std::size_t kPublicValueSize = 33;
    static constexpr std::size_t kSecretSize = 32;

    X25519Exchange();
    ~X25519Exchange();
    X25519Exchange(const X25519Exchange&) = delete;
    X25519Exchange& operator=(const X25519Exchange&) = delete;

    // Draws a key pair; the own public value (33 bytes), or empty on failure.
    std::vector<std::uint8_t> Generate(RandomSource& random);
    // Takes a fixed private scalar (32 bytes, little-endian as in RFC 7748); the own public value,
    // or empty on failure.
    std::vector<std::uint8_t> UsePrivateKey(const std::vector<std::uint8_t>& scalar, RandomSource& random);
    // Reads the peer's public value; the whole input must be one TLS point.
    bool ReadPeer(const std::vector<std::uint8_t>& publicValue);
    // The 32-byte shared secret; empty on failure or when it is all zero.
    std::vector<std::uint8_t> SharedSecret(RandomSource& random);

private:
    std::vector<std::uint8_t> WritePublic();

    mbedtls_ecp_group group_;
    mbedtls_mpi privateKey_;
    mbedtls_ecp_point publicKey_;
    mbedtls_ecp_point peerKey_;
    bool haveKey_ = false;
    bool havePeer_ = false;
};

}  // namespace quorv
