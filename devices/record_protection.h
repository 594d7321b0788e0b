#pragma once
// The protected records of a session: one AES-128-GCM key and nonce prefix per direction, derived
// from the key agreement's secret and the handshake transcript, and a sequence number per direction
// that both sides count (it is never sent). A record is 0x01, the ciphertext and a 16-byte tag. GCM
// runs on the processor's AES and carry-less multiply instructions where it has them (record_gcm.h),
// in mbedTLS elsewhere.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <mbedtls/gcm.h>

namespace quorv {

// HKDF info of the two directions; the same on every device.
inline constexpr std::string_view kClientDirectionLabel = "quorv rd client v1";
inline constexpr std::string_view kServerDirectionLabel = "quorv rd server v1";
static_assert(kClientDirectionLabel.size() == 18 && kServerDirectionLabel.size() == 18);

// The key and nonce prefix of one direction, for records sealed or opened away from the session
// (on another thread, each call with a cipher context of its own). Wiped when let go.
struct DirectionKey {
    std::array<std::uint8_t, 16> key{};
    std::array<std::uint8_t, 4> prefix{};
    DirectionKey() = default;
    DirectionKey(const DirectionKey&) = default;
    DirectionKey& operator=(const DirectionKey&) = default;
    ~DirectionKey();
};

class RecordProtection {
public:
    static constexpr std::uint8_t kRecordType = 0x01;
    static constexpr std::size_t kTagSize = 16;
    static constexpr std::size_t kOverhead = 1 + kTagSize;
    static constexpr std::uint64_t kCounterLimit = ~std::uint64_t{0};

    RecordProtection();
    ~RecordProtection();
    RecordProtection(const RecordProtection&) = delete;
    RecordProtection& operator=(const RecordProtection&) = delete;

    // Installs the keys of both directions. The secret must be 32 bytes and not all zero; the salt is
    // the transcript hash. The connecting side (isClient) seals with the client direction.
    bool DeriveKeys(const std::vector<std::uint8_t>& secret, const std::vector<std::uint8_t>& salt, bool isClient);
    bool IsReady() const { return ready_; }

    // The record of the next sequence number; empty when refused (not ready, empty plaintext, the
    // counter used up) or on a cipher failure.
    std::vector<std::uint8_t> Seal(const std::uint8_t* plaintext, std::size_t length);
    std::vector<std::uint8_t> Seal(std::string_view plaintext);
    // The plaintext of the next record; empty when refused or when authentication fails.
    std::vector<std::uint8_t> Open(const std::vector<std::uint8_t>& record);
    // The same into a buffer the caller keeps between records (no allocation once it is large
    // enough); false, with the buffer emptied, where the forms above give an empty result.
    bool SealInto(const std::uint8_t* plaintext, std::size_t length, std::vector<std::uint8_t>& record);
    bool OpenInto(const std::uint8_t* record, std::size_t length, std::vector<std::uint8_t>& plaintext);

    // Records sealed or opened elsewhere: the next sequence number of a direction is taken here, in
    // the order the records travel, and the record is made with the direction's key (SealAt, OpenAt)
    // on any thread. None when not ready or when the counter is used up (Seal and Open refuse then).
    std::optional<std::uint64_t> TakeSendSequence();
    std::optional<std::uint64_t> TakeReceiveSequence();
    const DirectionKey& SendKey() const { return sendKey_; }
    const DirectionKey& ReceiveKey() const { return receiveKey_; }
    // The record of a plaintext at a sequence number (into a kept buffer); false, with it emptied, for
    // an empty plaintext or a cipher failure.
    static bool SealAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* plaintext,
                       std::size_t length, std::vector<std::uint8_t>& record);
    // The plaintext of a record at a sequence number; false, with it emptied, for a record of 17 bytes
    // or fewer, a wrong type byte or a failed authentication.
    static bool OpenAt(const DirectionKey& key, std::uint64_t sequence, const std::uint8_t* record, std::size_t size,
                       std::vector<std::uint8_t>& plaintext);

    // Counters, for tests of the counter limit.
    void SetCountersForTest(std::uint64_t send, std::uint64_t receive);

private:
    mbedtls_gcm_context sendCipher_;
    mbedtls_gcm_context receiveCipher_;
    std::uint64_t sendCounter_ = 0;
    std::uint64_t receiveCounter_ = 0;
    DirectionKey sendKey_;
    DirectionKey receiveKey_;
    bool ready_ = false;
};

}  // namespace quorv
