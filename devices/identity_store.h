#pragma once
// The device's permanent identity in the identity file "rerevire_dozez.json" of the data folder: a
// random device id and a P-256 key pair. The private key is kept under the user's data protection
// in "protected_private_key"; a plain "private_key" of an older file is read once and rewritten
// protected. The file also holds the paired devices and the layout (written by the service).

#include <cstdint>
#include <filesystem>
#include <stdexcept>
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
// file cannot be read, is not a JSON object, its id is not 16 hex-encoded bytes, its key is missing, of
// another type, longer than 8192 bytes or not unprotected for this user, or when a new identity cannot
// be made or written. For a file that exists but cannot be used, `unreadable` (when given) says why ("is
// not valid JSON at line 2, column 1", "holds no device key"); the file is left as it is. An error
// testing for the file throws filesystem_error ("exists").
bool LoadOrCreateIdentity(const std::filesystem::path& path, DeviceSystem& system, DeviceIdentity& out,
                          std::string* unreadable = nullptr);

// The error of a service that cannot start because its identity file cannot be used: it names the file
// and the reason and says that device sharing stays off until the file is repaired or removed.
class IdentityFileUnreadable : public std::runtime_error {
public:
    IdentityFileUnreadable(std::string file, std::string reason);
    const std::string& File() const { return file_; }
    const std::string& Reason() const { return reason_; }

private:
    std::string file_;
    std::string reason_;
};

// 16 random bytes from the system's random device, as 32 lower-case hex digits.
std::string NewDeviceId();

// The computer name, else the product name.
std::string DefaultDeviceName(DeviceSystem& system);

}  // namespace quorv
