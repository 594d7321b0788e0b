#pragma once
// The device key's cryptography: SHA-256, HKDF, fingerprints, signatures made with the device's
// P-256 key and their verification against a peer's public key.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <mbedtls/pk.h>

namespace quorv {

class RandomSource;

using Bytes = std::vector<std::uint8_t>;

// SHA-256 of the bytes; false when hashing fails.
bool Sha256(const std::uint8_t* data, std::size_t length, std::array<std::uint8_t, 32>& digest);

// HKDF with SHA-256 (extract, then expand); empty on failure.
Bytes HkdfSha256(const Bytes& salt, const Bytes& inputKey, std::string_view info, std::size_t length);

// 64 lower-case hex digits of SHA-256 of the public key's DER; empty for an empty key or a failure.
std::string Fingerprint(const Bytes& publicKeyDer);

// Random bytes of each side's contribution to a pairing code.
inline constexpr std::size_t kPairingNonceSize = 32;

// What the answering side of a pairing sends before it sees the asking side's nonce: lower-case
// hex of SHA-256 over the session's transcript hash and its own nonce. Empty on failure.
std::string PairingCommitment(const Bytes& transcriptHash, const Bytes& nonce);

// The six-digit code two devices show while they pair: SHA-256 over the session's transcript hash
// (both ephemeral keys and both device keys) and both nonces, so it is the same on both ends of one
// session and cannot be chosen by either. Empty when an input is missing.
std::string PairingCode(const Bytes& transcriptHash, const Bytes& askingNonce, const Bytes& answeringNonce);

// Lower-case hex of the DER ECDSA signature of SHA-256(text) made with the key; empty on failure.
std::string SignWithKey(mbedtls_pk_context& key, RandomSource& random, std::string_view text);

// True only when `publicKeyDer` is a P-256 ECDSA public key and `signatureHex` is its valid
// signature of SHA-256(text). Keys on other curves and RSA keys are refused.
bool VerifyDeviceSignature(const Bytes& publicKeyDer, std::string_view text, std::string_view signatureHex);

// The DER SubjectPublicKeyInfo of the key; empty on failure.
Bytes PublicKeyDer(mbedtls_pk_context& key);

}  // namespace quorv
