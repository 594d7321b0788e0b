#include "devices/record_protection.h"

#include <algorithm>
#include <optional>

#include <mbedtls/platform_util.h>

#include "devices/device_crypto.h"
#include "devices/record_gcm.h"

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

// The record of a plaintext at a sequence number into `record` (type byte, ciphertext, tag). GCM runs
// on the processor's AES and carry-less multiply instructions where it has them (record_gcm.h), else
// in mbedTLS: in `context`, the direction's kept one, or without one in a context made for the call.
bool SealRecordAt(mbedtls_gcm_context* context, const DirectionKey& key, std::uint64_t sequence,
                  const std::uint8_t* plaintext, std::size_t length, std::vector<std::uint8_t>& record) {
    const auto nonce = MakeNonce(key.prefix, sequence);
    const auto aad = MakeAad(sequence);
    // The cipher writes every byte: resizing a kept buffer zero-fills only what it grows by.
    record.resize(length + RecordProtection::kOverhead);
    record[0] = RecordProtection::kRecordType;
    std::uint8_t* const ciphertext = record.data() + 1;
    std::uint8_t* const tag = ciphertext + length;
    if (RecordGcmAvailable()) {
        return RecordGcmSeal(key.key.data(), nonce.data(), aad.data(), aad.size(), plaintext, length, ciphertext, tag);
    }
    std::optional<OneCallCipher> own;
    if (context == nullptr) {
        own.emplace(key);
        context = own->Get();
    }
    return context != nullptr &&
           mbedtls_gcm_crypt_and_tag(context, MBEDTLS_GCM_ENCRYPT, length, nonce.data(), nonce.size(), aad.data(),
                                     aad.size(), plaintext, ciphertext, RecordProtection::kTagSize, tag) == 0;
}

// The plaintext of a record (longer than kOverhead, of the record type) at a sequence number, as above.
bool OpenRecordAt(mbedtls_gcm_context* context, const DirectionKey& key, std::uint64_t sequence,
                  const std::uint8_t* record, std::size_t size, std::vector<std::uint8_t>& plaintext) {
    const std::size_t length = size - RecordProtection::kOverhead;
    const auto nonce = MakeNonce(key.prefix, sequence);
    const auto aad = MakeAad(sequence);
    plaintext.resize(length);
    const std::uint8_t* const ciphertext = record + 1;
    const std::uint8_t* const tag = ciphertext + length;
    if (RecordGcmAvailable()) {
        return RecordGcmOpen(key.key.data(), nonce.data(), aad.data(), aad.size(), ciphertext, length, tag,
                             plaintext.data());
    }
    std::optional<OneCallCipher> own;
    if (context == nullptr) {
        own.emplace(key);
        context = own->Get();
    }
    return context != nullptr &&
           mbedtls_gcm_auth_decrypt(context, length, nonce.data(), nonce.size(), aad.data(), aad.size(), tag,
                                    RecordProtection::kTagSize, ciphertext, plaintext.data()) == 0;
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
    std::copy_n(send.begin(), kKeySize, sendKey_.key.begin());
    std::copy_n(receive.begin(), kKeySize, receiveKey_.key.begin());
    std::copy_n(send.begin() + kKeySize, kPrefixSize, sendKey_.prefix.begin());
    std::copy_n(receive.begin() + kKeySize, kPrefixSize, receiveKey_.prefix.begin());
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
    if (!SealRecordAt(&sendCipher_, sendKey_, sequence, plaintext, length, record)) {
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
    if (!OpenRecordAt(&receiveCipher_, receiveKey_, sequence, record, size, plaintext)) {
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

bool RecordProtection::SealAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* plaintext,
                              std::size_t length, std::vector<std::uint8_t>& record) {
    if (length == 0 || !SealRecordAt(nullptr, key, sequence, plaintext, length, record)) {
        record.clear();
        return false;
    }
    return true;
}

bool RecordProtection::OpenAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* record,
                              std::size_t size, std::vector<std::uint8_t>& plaintext) {
    if (size <= kOverhead || record[0] != kRecordType ||
        !OpenRecordAt(nullptr, key, sequence, record, size, plaintext)) {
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
