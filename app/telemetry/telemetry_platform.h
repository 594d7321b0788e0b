#pragma once
// What the error reports need from the system: random bytes, SHA-256 / HMAC-SHA-256 and the OS
// version numbers. The Windows build uses CNG and the system's version query; the native build
// has stand-ins.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace quorv {

// Flags of HashSha256 (values of the system's hash-provider flags).
inline constexpr std::uint32_t kHashPlain = 0;
inline constexpr std::uint32_t kHashHmac = 0x00000008;

// Fills the buffer with cryptographically random bytes; false when the generator fails.
bool FillRandomBytes(std::span<std::uint8_t> out);

// SHA-256 of data (no key), or HMAC-SHA-256 with kHashHmac and a key. 32 bytes, empty on failure
// (also for a key or data longer than 4,294,967,295 bytes).
std::vector<std::uint8_t> HashSha256(std::uint32_t flags, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> data);

struct OsVersionNumbers {
    std::uint32_t major = 0;
    std::uint32_t minor = 0;
    std::uint32_t build = 0;
};
std::optional<OsVersionNumbers> ReadOsVersionNumbers();

inline std::span<const std::uint8_t> AsBytes(std::string_view text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

}  // namespace quorv
