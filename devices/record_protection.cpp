#include "devices/record_protection.h"

#include <algorithm>

#include <mbedtls/platform_util.h>

#include "devices/device_crypto.h"

namespace quorv {

namespace {

constexpr std::size_t kKeySize = 16;
constexpr std::size_t kPrefixSize = 4;
constexpr std::size_t kDirectionMaterial = kKeySize + kPrefixSize;
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kAadSize = 9;

void PutBigEndian64(std::uint64_t value, std::uint8_t* out) {
    for (int i = 7; i >= 0; --i) {
        out[i] = static_cast<std::uint8_t>(value & 0xff);
        value >>= 8;
    }
}

std::array<std::uint8_t, kNonceSize> MakeNonce(const std::array<std::uint8_t, 4>& prefix, std::uint64_t sequence) {
    std::array<std::uint8_t, kNonceSize> nonce{};
    std::copy(prefix.begin(), prefix.end(), nonce.begin());
    PutBigEndian64(sequence, nonce.data() + kPrefixSize);
    return nonce;
}

std::array<std::uint8_t, kAadSize> MakeAad(std::uint64_t sequence) {
    std::array<std::uint8_t, kAadSize> aad{};
    aad[0] = RecordProtection::kRecordType;
    PutBigEndian64(sequence, aad.data() + 1);
    return aad;
}

}  // namespace

DirectionKey::~DirectionKey() {
    mbedtls_platform_zeroize(key.data(), key.size());
}

RecordProtection::RecordProtection() {
    mbedtls_gcm_init(&sendCipher_);
    mbedtls_gcm_init(&receiveCipher_);
}

RecordProtection::~RecordProtection() {
    mbedtls_gcm_free(&receiveCipher_);
    mbedtls_gcm_free(&sendCipher_);
}

bool RecordProtection::DeriveKeys(const std::vector<std::uint8_t>& secret, const std::vector<std::uint8_t>& salt,
                                  bool isClient) {
    if (secret.size() != 32 || std::all_of(secret.begin(), secret.end(), [](std::uint8_t b) { return b == 0; }))
        return false;
    const Bytes client = HkdfSha256(salt, secret, kClientDirectionLabel, kDirectionMaterial);
    const Bytes server = HkdfSha256(salt, secret, kServerDirectionLabel, kDirectionMaterial);
    if (client.size() != kDirectionMaterial || server.size() != kDirectionMaterial)
        return false;
    const Bytes& send = isClient ? client : server;
    const Bytes& receive = isClient ? server : client;
    if (mbedtls_gcm_setkey(&sendCipher_, MBEDTLS_CIPHER_ID_AES, send.data(), kKeySize * 8) != 0 ||
        mbedtls_gcm_setkey(&receiveCipher_, MBEDTLS_CIPHER_ID_AES, receive.data(), kKeySize * 8) != 0) {
        return false;
    }
    std::copy_n(send.begin() + kKeySize, kPrefixSize, sendPrefix_.begin());
    std::copy_n(receive.begin() + kKeySize, kPrefixSize, receivePrefix_.begin());
    std::copy_n(send.begin(), kKeySize, sendKey_.key.begin());
    std::copy_n(receive.begin(), kKeySize, receiveKey_.key.begin());
    sendKey_.prefix = sendPrefix_;
    receiveKey_.prefix = receivePrefix_;
    sendCounter_ = 0;
    receiveCounter_ = 0;
    ready_ = true;
    return true;
}

std::vector<std::uint8_t> RecordProtection::Seal(std::string_view plaintext) {
    return Seal(reinterpret_cast<const std::uint8_t*>(plaintext.data()), plaintext.size());
}

std::vector<std::uint8_t> RecordProtection::Seal(const std::uint8_t* plaintext, std::size_t length) {
    std::vector<std::uint8_t> record;
    SealInto(plaintext, length, record);
    return record;
}

std::vector<std::uint8_t> RecordProtection::Open(const std::vector<std::uint8_t>& record) {
    std::vector<std::uint8_t> plaintext;
    OpenInto(record.data(), record.size(), plaintext);
    return plaintext;
}

bool RecordProtection::SealInto(const std::uint8_t* plaintext, std::size_t length, std::vector<std::uint8_t>& record) {
    if (!ready_ || length == 0 || sendCounter_ == kCounterLimit) {
        record.clear();
        return false;
    }
    const std::uint64_t sequence = sendCounter_++;
    const auto nonce = MakeNonce(sendPrefix_, sequence);
    const auto aad = MakeAad(sequence);
    // The cipher writes every byte: resizing the kept buffer zero-fills only what it grows by.
    record.resize(length + kOverhead);
    record[0] = kRecordType;
    if (mbedtls_gcm_crypt_and_tag(&sendCipher_, MBEDTLS_GCM_ENCRYPT, length, nonce.data(), nonce.size(), aad.data(),
                                  aad.size(), plaintext, record.data() + 1, kTagSize,
                                  record.data() + 1 + length) != 0) {
        record.clear();
        return false;
    }
    return true;
}

bool RecordProtection::OpenInto(const std::uint8_t* record, std::size_t size, std::vector<std::uint8_t>& plaintext) {
    if (!ready_ || size <= kOverhead || record[0] != kRecordType || receiveCounter_ == kCounterLimit) {
        plaintext.clear();
        return false;
    }
    const std::uint64_t sequence = receiveCounter_++;
    const std::size_t length = size - kOverhead;
    const auto nonce = MakeNonce(receivePrefix_, sequence);
    const auto aad = MakeAad(sequence);
    plaintext.resize(length);
    if (mbedtls_gcm_auth_decrypt(&receiveCipher_, length, nonce.data(), nonce.size(), aad.data(), aad.size(),
                                 record + 1 + length, kTagSize, record + 1, plaintext.data()) != 0) {
        plaintext.clear();
        return false;
    }
    return true;
}

std::optional<std::uint64_t> RecordProtection::TakeSendSequence() {
    if (!ready_ || sendCounter_ == kCounterLimit)
        return std::nullopt;
    return sendCounter_++;
}

std::optional<std::uint64_t> RecordProtection::TakeReceiveSequence() {
    if (!ready_ || receiveCounter_ == kCounterLimit)
        return std::nullopt;
    return receiveCounter_++;
}

namespace {

// A cipher context with the key for one call, released on every way out.
class OneCallCipher {
public:
    explicit OneCallCipher(const DirectionKey& key) {
        mbedtls_gcm_init(&context_);
        ready_ = mbedtls_gcm_setkey(&context_, MBEDTLS_CIPHER_ID_AES, key.key.data(), kKeySize * 8) == 0;
    }
    ~OneCallCipher() { mbedtls_gcm_free(&context_); }
    OneCallCipher(const OneCallCipher&) = delete;
    OneCallCipher& operator=(const OneCallCipher&) = delete;
    mbedtls_gcm_context* Get() { return ready_ ? &context_ : nullptr; }

private:
    mbedtls_gcm_context context_;
    bool ready_ = false;
};

}  // namespace

bool RecordProtection::SealAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* plaintext,
                              std::size_t length, std::vector<std::uint8_t>& record) {
    OneCallCipher cipher(key);
    if (length == 0 || cipher.Get() == nullptr) {
        record.clear();
        return false;
    }
    const auto nonce = MakeNonce(key.prefix, sequence);
    const auto aad = MakeAad(sequence);
    record.resize(length + kOverhead);
    record[0] = kRecordType;
    if (mbedtls_gcm_crypt_and_tag(cipher.Get(), MBEDTLS_GCM_ENCRYPT, length, nonce.data(), nonce.size(), aad.data(),
                                  aad.size(), plaintext, record.data() + 1, kTagSize,
                                  record.data() + 1 + length) != 0) {
        record.clear();
        return false;
    }
    return true;
}

bool RecordProtection::OpenAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* record,
                              std::size_t size, std::vector<std::uint8_t>& plaintext) {
    OneCallCipher cipher(key);
    if (size <= kOverhead || record[0] != kRecordType || cipher.Get() == nullptr) {
        plaintext.clear();
        return false;
    }
    const std::size_t length = size - kOverhead;
    const auto nonce = MakeNonce(key.prefix, sequence);
    const auto aad = MakeAad(sequence);
    plaintext.resize(length);
    if (mbedtls_gcm_auth_decrypt(cipher.Get(), length, nonce.data(), nonce.size(), aad.data(), aad.size(),
                                 record + 1 + length, kTagSize, record + 1, plaintext.data()) != 0) {
        plaintext.clear();
        return false;
    }
    return true;
}

void RecordProtection::SetCountersForTest(std::uint64_t send, std::uint64_t receive) {
    sendCounter_ = send;
    receiveCounter_ = receive;
}

}  // namespace quorv
