// Native stand-ins: the system's random device, mbedTLS for the hashes, no OS version.

#include <fstream>

#include <mbedtls/md.h>

#include "app/telemetry/telemetry_platform.h"

namespace quorv {

bool FillRandomBytes(std::span<std::uint8_t> out) {
    std::ifstream random("/dev/urandom", std::ios::binary);
    if (!random)
        return false;
    random.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<std::size_t>(random.gcount()) == out.size();
}

std::vector<std::uint8_t> HashSha256(std::uint32_t flags, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> data) {
    constexpr std::size_t kLimit = 4294967295u;
    if (key.size() > kLimit || data.size() > kLimit)
        return {};
    const mbedtls_md_info_t* info = mbedtls_md_info_from_type(MBEDTLS_MD_SHA256);
    if (info == nullptr)
        return {};
    std::vector<std::uint8_t> out(32);
    int result = 0;
    if ((flags & kHashHmac) != 0) {
        result = mbedtls_md_hmac(info, key.data(), key.size(), data.data(), data.size(), out.data());
    } else {
        result = mbedtls_md(info, data.data(), data.size(), out.data());
    }
    if (result != 0)
        return {};
    return out;
}

std::optional<OsVersionNumbers> ReadOsVersionNumbers() {
    return std::nullopt;
}

}  // namespace quorv
