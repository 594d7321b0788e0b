// CNG for random bytes and hashes; the system's own version query for the OS numbers.

#include <windows.h>
// bcrypt.h needs the types of windows.h first.
#include <bcrypt.h>

#include "app/telemetry/telemetry_platform.h"
#include "base/module_function_win.h"

namespace quorv {

bool FillRandomBytes(std::span<std::uint8_t> out) {
    if (out.size() > 0xFFFFFFFFu)
        return false;
    const NTSTATUS status =
        BCryptGenRandom(nullptr, out.data(), static_cast<ULONG>(out.size()), BCRYPT_USE_SYSTEM_PREFERRED_RNG);
    return status >= 0;
}

std::vector<std::uint8_t> HashSha256(std::uint32_t flags, std::span<const std::uint8_t> key,
                                     std::span<const std::uint8_t> data) {
    BCRYPT_ALG_HANDLE algorithm = nullptr;
    if (BCryptOpenAlgorithmProvider(&algorithm, BCRYPT_SHA256_ALGORITHM, nullptr, flags) < 0)
        return {};
    std::vector<std::uint8_t> result;
    DWORD objectLength = 0;
    DWORD hashLength = 0;
    ULONG written = 0;
    if (BCryptGetProperty(algorithm, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                          sizeof(objectLength), &written, 0) >= 0 &&
        BCryptGetProperty(algorithm, BCRYPT_HASH_LENGTH, reinterpret_cast<PUCHAR>(&hashLength), sizeof(hashLength),
                          &written, 0) >= 0 &&
        key.size() <= 0xFFFFFFFFu && data.size() <= 0xFFFFFFFFu) {
        std::vector<UCHAR> object(objectLength);
        std::vector<std::uint8_t> hash(hashLength);
        BCRYPT_HASH_HANDLE handle = nullptr;
        PUCHAR secret = key.empty() ? nullptr : const_cast<PUCHAR>(key.data());
        if (BCryptCreateHash(algorithm, &handle, object.data(), objectLength, secret, static_cast<ULONG>(key.size()),
                             0) >= 0) {
            if (BCryptHashData(handle, const_cast<PUCHAR>(data.data()), static_cast<ULONG>(data.size()), 0) >= 0 &&
                BCryptFinishHash(handle, hash.data(), hashLength, 0) >= 0) {
                result = std::move(hash);
            }
            BCryptDestroyHash(handle);
        }
    }
    BCryptCloseAlgorithmProvider(algorithm, 0);
    return result;
}

std::optional<OsVersionNumbers> ReadOsVersionNumbers() {
    // The real numbers, without the compatibility shims of GetVersionEx; ntdll is always loaded.
    using VersionQuery = LONG(WINAPI*)(OSVERSIONINFOW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    if (ntdll == nullptr)
        return std::nullopt;
    const auto query = base::ModuleFunction<VersionQuery>(ntdll, "RtlGetVersion");
    if (query == nullptr)
        return std::nullopt;
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof(info);
    if (query(&info) != 0)
        return std::nullopt;
    return OsVersionNumbers{info.dwMajorVersion, info.dwMinorVersion, info.dwBuildNumber};
}

}  // namespace quorv
