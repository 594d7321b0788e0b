#include "devices/identity_store.h"

#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/util/json_file.h"
#include "app/util/text_conversion.h"
#include "device_test_support.h"
#include "devices/device_text.h"

namespace quorv {
namespace {

using test::FakeDeviceSystem;
using test::TempFolder;

nlohmann::json ReadFile(const std::filesystem::path& path) {
    nlohmann::json document;
    EXPECT_TRUE(ReadJsonFile(path, document));
    return document;
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(Identity, CreatedOnceWithProtectedKeyThenReused) {
    TempFolder folder;
    FakeDeviceSystem system;
    const auto path = folder.path() / "sub" / kIdentityFileName;
    DeviceIdentity first;
    ASSERT_TRUE(LoadOrCreateIdentity(path, system, first));
    EXPECT_EQ(first.deviceId.size(), 32u);
    EXPECT_EQ(HexDecode(first.deviceId).size(), 16u);
    EXPECT_EQ(first.name, "DESK-7");

    const nlohmann::json file = ReadFile(path);
    EXPECT_FALSE(file.contains("private_key"));
    ASSERT_TRUE(file.contains("protected_private_key"));
    EXPECT_EQ(file["paired"], nlohmann::json::array());
    EXPECT_EQ(file["layout"], nlohmann::json::array());
    EXPECT_EQ(file["layout_revision"], 0);
    EXPECT_EQ(file["layout_author"], first.deviceId);
    // The stored bytes are the protected form, not the key.
    EXPECT_NE(Base64Decode(file["protected_private_key"].get<std::string>()), first.privateKeyDer);

    DeviceIdentity second;
    ASSERT_TRUE(LoadOrCreateIdentity(path, system, second));
    EXPECT_EQ(second.deviceId, first.deviceId);
    EXPECT_EQ(second.privateKeyDer, first.privateKeyDer);
}

TEST(Identity, PlainKeyOfAnOlderFileIsRewrittenProtected) {
    TempFolder folder;
    FakeDeviceSystem system;
    const auto path = folder.path() / kIdentityFileName;
    DeviceIdentity created;
    ASSERT_TRUE(LoadOrCreateIdentity(path, system, created));

    nlohmann::json older = ReadFile(path);
    older.erase("protected_private_key");
    older["private_key"] = EncodeBase64(created.privateKeyDer.data(), created.privateKeyDer.size());
    older["added_by_other_version"] = 5;
    WriteText(path, older.dump(2));

    DeviceIdentity loaded;
    ASSERT_TRUE(LoadOrCreateIdentity(path, system, loaded));
    EXPECT_EQ(loaded.privateKeyDer, created.privateKeyDer);
    const nlohmann::json rewritten = ReadFile(path);
    EXPECT_FALSE(rewritten.contains("private_key"));
    EXPECT_TRUE(rewritten.contains("protected_private_key"));
    EXPECT_EQ(rewritten["added_by_other_version"], 5);

    // Without data protection the plain key is still used and left in place (nothing is lost).
    WriteText(path, older.dump(2));
    system.protectionWorks = false;
    ASSERT_TRUE(LoadOrCreateIdentity(path, system, loaded));
    EXPECT_EQ(loaded.privateKeyDer, created.privateKeyDer);
    EXPECT_TRUE(ReadFile(path).contains("private_key"));
}

TEST(Identity, NoNewIdentityWithoutDataProtection) {
    TempFolder folder;
    FakeDeviceSystem system;
    system.protectionWorks = false;
    DeviceIdentity identity;
    EXPECT_FALSE(LoadOrCreateIdentity(folder.path() / kIdentityFileName, system, identity));
    EXPECT_FALSE(std::filesystem::exists(folder.path() / kIdentityFileName));
}

TEST(Identity, DamagedFilesAreRefused) {
    const std::string key = EncodeBase64(reinterpret_cast<const std::uint8_t*>("key bytes"), 9);
    const std::string id32 = "0123456789abcdef0123456789abcdef";
    const struct {
        const char* name;
        std::string text;
        const char* reason;
    } cases[] = {
        {"31 digits", nlohmann::json{{"device_id", id32.substr(1)}, {"private_key", key}}.dump(),
         "holds no device id of 32 hex digits"},
        {"non-hex", nlohmann::json{{"device_id", "g" + id32.substr(1)}, {"private_key", key}}.dump(),
         "holds no device id of 32 hex digits"},
        {"an id of another type", nlohmann::json{{"device_id", 5}, {"private_key", key}}.dump(),
         "holds no device id of 32 hex digits"},
        {"no key", nlohmann::json{{"device_id", id32}}.dump(), "holds no device key"},
        {"a key of another type", nlohmann::json{{"device_id", id32}, {"private_key", true}}.dump(),
         "holds no device key"},
        {"key too long",
         nlohmann::json{{"device_id", id32}, {"private_key", std::string(8193 / 3 * 4 + 8, 'A')}}.dump(),
         "holds a device key longer than 8192 bytes"},
        {"not an object", "[1, 2]", "does not hold a JSON object"},
        {"not JSON", "{", "is not valid JSON at line 1, column 2"},
        {"protected by someone else", nlohmann::json{{"device_id", id32}, {"protected_private_key", "AAAA"}}.dump(),
         "holds a device key that this user cannot unprotect"},
    };
    for (const auto& c : cases) {
        TempFolder folder;
        FakeDeviceSystem system;
        const auto path = folder.path() / kIdentityFileName;
        WriteText(path, c.text);
        DeviceIdentity identity;
        EXPECT_FALSE(LoadOrCreateIdentity(path, system, identity)) << c.name;
        std::string unreadable;
        EXPECT_FALSE(LoadOrCreateIdentity(path, system, identity, &unreadable)) << c.name;
        EXPECT_EQ(unreadable, c.reason) << c.name;
        EXPECT_EQ(ReadText(path), c.text) << c.name << ": left alone";
    }
}

TEST(Identity, NamesAndIds) {
    FakeDeviceSystem system;
    EXPECT_EQ(DefaultDeviceName(system), "DESK-7");
    system.computerName.reset();
    EXPECT_EQ(DefaultDeviceName(system), "Quorv");
    system.computerName = "";
    EXPECT_EQ(DefaultDeviceName(system), "Quorv");

    const std::string a = NewDeviceId();
    EXPECT_EQ(a.size(), 32u);
    EXPECT_EQ(HexEncode(HexDecode(a)), a);
    EXPECT_NE(NewDeviceId(), a);
}

}  // namespace
}  // namespace quorv
