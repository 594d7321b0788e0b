#pragma once
// The device's permanent identity in the identity file "rerevire_dozez.json" of the data folder: a
// random device id and a P-256 key pair. The private key is kept under the user's data protection
// in "protected_private_key"; a plain "private_key" of an older file is read once and rewritten
// protected. The file also holds the paired devices and the layout (written by the service).

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quorv {

class DeviceSystem;

inline constexpr const char* kIdentityFileName = "rerevire_dozez.json";
inline constexpr const char* kProductName = "Quorv";

struct DeviceIdentity {
    std::string deviceId;
    std::string name;
    std::vector<std::uint8_t> privateKeyDer;  // EC private key (SEC 1 DER)
};

// Loads the identity, or creates and writes a new one when the file does not exist. False when the
// file cannot be read, is not a JSON object, its id is not 16 hex-encoded bytes or its key is missing
// or longer than 8192 bytes, or a new identity cannot be made or written. An error testing for the
// file throws filesystem_error ("exists"); a member of the wrong type throws the JSON library's error.
bool LoadOrCreateIdentity(const std::filesystem::path& path, DeviceSystem& system, DeviceIdentity& out);

// 16 random bytes from the system's random device, as 32 lower-case hex digits.
std::string NewDeviceId();

// The computer name, else the product name.
std::string DefaultDeviceName(DeviceSystem& system);

}  // namespace quorv
