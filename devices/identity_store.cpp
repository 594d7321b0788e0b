#include "devices/identity_store.h"

#include <random>
#include <system_error>

#include <mbedtls/ecp.h>
#include <mbedtls/pk.h>
#include <mbedtls/platform_util.h>
#include <nlohmann/json.hpp>

#include "app/util/debug_log.h"
#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "devices/device_system.h"
#include "devices/device_text.h"
#include "devices/random_source.h"

namespace quorv {

namespace {

// Personalisation of the generator that makes a new key (29 bytes).
constexpr std::string_view kIdentityPersonalisation = "Quorv-rerevire-dozez-identity";
static_assert(kIdentityPersonalisation.size() == 29);

constexpr std::size_t kMaxKeyBytes = 8192;
constexpr const char* kProtectedKeyMember = "protected_private_key";
constexpr const char* kPlainKeyMember = "private_key";

std::string EncodeBytes(const std::vector<std::uint8_t>& bytes) {
    return EncodeBase64(bytes.data(), bytes.size());
}

// Replaces the plain key of an older file by its protected form; the key stays usable either way.
void ProtectPlainKey(const std::filesystem::path& path, nlohmann::json document, const std::vector<std::uint8_t>& key,
                     DeviceSystem& system) {
    const auto sealed = system.Protect(key);
    if (!sealed) {
        Log("[Devices] could not protect the device key of the identity file; it stays as it is");
        return;
    }
    document[kProtectedKeyMember] = EncodeBytes(*sealed);
    document.erase(kPlainKeyMember);
    std::error_code error;
    if (!AtomicWriteFile(path, document.dump(2), error))
        LogFormat("[Devices] could not rewrite the identity file with a protected key: {}", error.message());
}

// The text of a member; empty when it is missing or of another type.
std::string TextMember(const nlohmann::json& document, const char* name) {
    const auto found = document.find(name);
    return found != document.end() && found->is_string() ? found->get<std::string>() : std::string();
}

// Why a loaded identity cannot be used; empty when it can.
std::string IdentityProblem(const DeviceIdentity& identity) {
    if (HexDecode(identity.deviceId).size() != 16)
        return "holds no device id of 32 hex digits";
    if (identity.privateKeyDer.empty())
        return "holds no device key";
    if (identity.privateKeyDer.size() > kMaxKeyBytes)
        return "holds a device key longer than " + std::to_string(kMaxKeyBytes) + " bytes";
    return {};
}

bool LoadIdentity(const std::filesystem::path& path, DeviceSystem& system, DeviceIdentity& out,
                  std::string& unreadable) {
    nlohmann::json document;
    if (ReadJsonFileState(path, document, unreadable) != JsonFileState::kRead)
        return false;
    DeviceIdentity identity;
    identity.deviceId = TextMember(document, "device_id");
    identity.name = TextMember(document, "name");
    bool plainKey = false;
    if (document.contains(kProtectedKeyMember)) {
        const auto key = system.Unprotect(Base64Decode(TextMember(document, kProtectedKeyMember)));
        if (!key) {
            unreadable = "holds a device key that this user cannot unprotect";
            return false;
        }
        identity.privateKeyDer = *key;
    } else {
        identity.privateKeyDer = Base64Decode(TextMember(document, kPlainKeyMember));
        plainKey = true;
    }
    unreadable = IdentityProblem(identity);
    if (!unreadable.empty())
        return false;
    if (plainKey)
        ProtectPlainKey(path, std::move(document), identity.privateKeyDer, system);
    out = std::move(identity);
    return true;
}

std::vector<std::uint8_t> GeneratePrivateKey() {
    RandomSource random;
    if (!random.Seed(kIdentityPersonalisation))
        return {};
    mbedtls_pk_context key;
    mbedtls_pk_init(&key);
    std::vector<std::uint8_t> der;
    if (mbedtls_pk_setup(&key, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY)) == 0 &&
        mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key), &RandomSource::Generate, random.Context()) ==
            0) {
        std::vector<std::uint8_t> buffer(kMaxKeyBytes);
        // The DER is written at the end of the buffer.
        const int written = mbedtls_pk_write_key_der(&key, buffer.data(), buffer.size());
        if (written > 0)
            der.assign(buffer.end() - written, buffer.end());
        mbedtls_platform_zeroize(buffer.data(), buffer.size());
    }
    mbedtls_pk_free(&key);
    return der;
}

bool CreateIdentity(const std::filesystem::path& path, DeviceSystem& system, DeviceIdentity& out) {
    DeviceIdentity identity;
    identity.deviceId = NewDeviceId();
    identity.name = DefaultDeviceName(system);
    identity.privateKeyDer = GeneratePrivateKey();
    if (identity.privateKeyDer.empty())
        return false;
    const auto sealed = system.Protect(identity.privateKeyDer);
    if (!sealed) {
        Log("[Devices] could not protect a new device key");
        return false;
    }
    const nlohmann::json document = {{"device_id", identity.deviceId},
                                     {"name", identity.name},
                                     {kProtectedKeyMember, EncodeBytes(*sealed)},
                                     {"paired", nlohmann::json::array()},
                                     {"layout", nlohmann::json::array()},
                                     {"layout_revision", 0},
                                     {"layout_author", identity.deviceId}};
    if (!WriteJsonFile(path, document, 2))
        return false;
    out = std::move(identity);
    return true;
}

}  // namespace

bool LoadOrCreateIdentity(const std::filesystem::path& path, DeviceSystem& system, DeviceIdentity& out,
                          std::string* unreadable) {
    std::error_code error;
    const bool exists = std::filesystem::exists(path, error);
    if (error && error != std::errc::no_such_file_or_directory)
        throw std::filesystem::filesystem_error("exists", path, error);
    if (!exists)
        return CreateIdentity(path, system, out);
    std::string reason;
    const bool loaded = LoadIdentity(path, system, out, reason);
    if (!loaded && unreadable != nullptr)
        *unreadable = reason.empty() ? std::string("cannot be read") : reason;
    return loaded;
}

IdentityFileUnreadable::IdentityFileUnreadable(std::string file, std::string reason)
    : std::runtime_error("the device identity file " + file + " cannot be read: it " + reason +
                         "; device sharing stays off until the file is repaired or removed"),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

std::string NewDeviceId() {
    std::random_device device;
    std::uint8_t bytes[16];
    for (std::uint8_t& byte : bytes)
        byte = static_cast<std::uint8_t>(device() & 0xff);
    return HexEncode(bytes, sizeof(bytes));
}

std::string DefaultDeviceName(DeviceSystem& system) {
    const auto name = system.ComputerName();
    return name && !name->empty() ? *name : std::string(kProductName);
}

}  // namespace quorv
