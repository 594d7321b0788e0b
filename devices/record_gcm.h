#pragma once
// AES-128-GCM with a 12-byte nonce on the processor's AES and carry-less multiply instructions, for
// the protected records of a session. mbedTLS takes one 16-byte block at a time through its cipher
// layer; this enciphers eight counter blocks at once and reduces their GHASH once per eight, for the
// same bytes at about a tenth of the processor time. RecordProtection uses it where the processor
// has the instructions (RecordGcmAvailable) and mbedTLS elsewhere.

#include <cstddef>
#include <cstdint>

namespace quorv {

inline constexpr std::size_t kRecordGcmKeySize = 16;
inline constexpr std::size_t kRecordGcmNonceSize = 12;
inline constexpr std::size_t kRecordGcmTagSize = 16;

// This build has the code and this processor the instructions (AES, PCLMULQDQ, SSSE3), and tests
// have not turned it off.
bool RecordGcmAvailable();
// Tests: while off, RecordGcmAvailable is false and RecordProtection takes mbedTLS.
void TurnOffRecordGcmForTest(bool off);

// Enciphers `length` bytes of `input` into `output` (the same buffer or one that does not overlap it)
// and writes the tag of `aad` and the ciphertext. False, with nothing written, where the code or
// the instructions are missing.
bool RecordGcmSeal(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* aad, std::size_t aadLength,
                   const std::uint8_t* input, std::size_t length, std::uint8_t* output, std::uint8_t* tag);

// Deciphers `length` bytes of ciphertext into `output` (as above) and checks `tag` in constant time.
// False, with the `length` bytes of `output` zeroed, for a tag that does not match; false with
// nothing written where the code or the instructions are missing.
bool RecordGcmOpen(const std::uint8_t* key, const std::uint8_t* nonce, const std::uint8_t* aad, std::size_t aadLength,
                   const std::uint8_t* input, std::size_t length, const std::uint8_t* tag, std::uint8_t* output);

}  // namespace quorv
