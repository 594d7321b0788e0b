#include "devices/record_protection.h"

#include <gtest/gtest.h>
#include <mbedtls/gcm.h>

#include "devices/device_crypto.h"
#include "devices/device_text.h"
#include "devices/random_source.h"
#include "devices/record_gcm.h"
#include "devices/x25519_exchange.h"

namespace quorv {
namespace {

std::vector<std::uint8_t> Hex(std::string_view text) {
    return HexDecode(text);
}

std::vector<std::uint8_t> Secret(std::uint8_t fill) {
    return std::vector<std::uint8_t>(32, fill);
}

std::vector<std::uint8_t> Salt() {
    std::vector<std::uint8_t> salt(32);
    for (std::size_t i = 0; i < salt.size(); ++i)
        salt[i] = static_cast<std::uint8_t>(i * 7 + 3);
    return salt;
}

std::string Text(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

struct Pair {
    RecordProtection client;
    RecordProtection server;
    Pair() {
        EXPECT_TRUE(client.DeriveKeys(Secret(0x42), Salt(), true));
        EXPECT_TRUE(server.DeriveKeys(Secret(0x42), Salt(), false));
    }
};

TEST(DirectionLabels, BytesArePinned) {
    // Every device must use the same labels; a change here breaks sessions with other installations.
    EXPECT_EQ(HexEncode(reinterpret_cast<const std::uint8_t*>(kClientDirectionLabel.data()), 18),
              "71756f727620726420636c69656e74207631");
    EXPECT_EQ(HexEncode(reinterpret_cast<const std::uint8_t*>(kServerDirectionLabel.data()), 18),
              "71756f727620726420736572766572207631");
}

TEST(Hkdf, Rfc5869Vectors) {
    // Test cases 1 and 3 of RFC 5869 (SHA-256), through the function the key schedule calls.
    const auto okm1 = HkdfSha256(Hex("000102030405060708090a0b0c"), std::vector<std::uint8_t>(22, 0x0b),
                                 std::string_view("\xf0\xf1\xf2\xf3\xf4\xf5\xf6\xf7\xf8\xf9", 10), 42);
    EXPECT_EQ(HexEncode(okm1), "3cb25f25faacd57a90434f64d0362f2a2d2d0a90cf1a5a4c5db02d56ecc4c5bf34007208d5b887185865");
    const auto okm3 = HkdfSha256({}, std::vector<std::uint8_t>(22, 0x0b), "", 42);
    EXPECT_EQ(HexEncode(okm3), "8da4e775a563c18f715f802a063c5a31b8a11f5c5ee1879ec3454e5f3c738d2d9d201395faa4b61a96c8");
}

TEST(X25519, Rfc7748Vectors) {
    RandomSource random;
    ASSERT_TRUE(random.Seed("test"));
    X25519Exchange alice;
    X25519Exchange bob;
    const auto alicePublic =
        alice.UsePrivateKey(Hex("77076d0a7318a57d3c16c17251b26645df4c2f87ebc0992ab177fba51db92c2a"), random);
    const auto bobPublic =
        bob.UsePrivateKey(Hex("5dab087e624a8a4b79e17f8b83800ee66f3bb1292618b6fd1c2f8b27ff88e0eb"), random);
    EXPECT_EQ(HexEncode(alicePublic), "208520f0098930a754748b7ddcb43ef75a0dbf3a0d26381af4eba4a98eaa9b4e6a");
    EXPECT_EQ(HexEncode(bobPublic), "20de9edb7d7b7dc1b4d35b61c2ece435373f8343c85b78674dadfc7e146f882b4f");
    ASSERT_TRUE(alice.ReadPeer(bobPublic));
    ASSERT_TRUE(bob.ReadPeer(alicePublic));
    const std::string shared = "4a5d9d5ba4ce2de1728e3bf480350f25e07e21c947d19e3376f09b3c1e161742";
    EXPECT_EQ(HexEncode(alice.SharedSecret(random)), shared);
    EXPECT_EQ(HexEncode(bob.SharedSecret(random)), shared);
}

TEST(X25519, GeneratedKeysAgreeAndBadPeerValuesAreRefused) {
    RandomSource random;
    ASSERT_TRUE(random.Seed("test"));
    X25519Exchange a;
    X25519Exchange b;
    const auto aPublic = a.Generate(random);
    const auto bPublic = b.Generate(random);
    ASSERT_EQ(aPublic.size(), 33u);
    EXPECT_EQ(aPublic[0], 0x20);
    ASSERT_TRUE(a.ReadPeer(bPublic));
    ASSERT_TRUE(b.ReadPeer(aPublic));
    EXPECT_EQ(a.SharedSecret(random), b.SharedSecret(random));

    auto longer = bPublic;
    longer.push_back(0);
    EXPECT_FALSE(a.ReadPeer(longer));
    EXPECT_FALSE(a.ReadPeer(std::vector<std::uint8_t>(bPublic.begin(), bPublic.end() - 1)));
    // The point of order one (u = 0) gives an all-zero secret, which is refused.
    std::vector<std::uint8_t> zero(33, 0);
    zero[0] = 0x20;
    if (a.ReadPeer(zero))
        EXPECT_TRUE(a.SharedSecret(random).empty());
}

TEST(RecordProtection, DirectionsMirrorAndNeverShareKeysOrPrefixes) {
    Pair pair;
    const auto fromClient = pair.client.Seal("hello");
    EXPECT_EQ(Text(pair.server.Open(fromClient)), "hello");
    const auto fromServer = pair.server.Seal("hello");
    EXPECT_EQ(Text(pair.client.Open(fromServer)), "hello");
    // Same plaintext, same sequence number: different key or nonce gives different bytes.
    EXPECT_NE(fromClient, fromServer);
    // A record never opens in the direction it was not sealed for.
    RecordProtection otherServer;
    ASSERT_TRUE(otherServer.DeriveKeys(Secret(0x42), Salt(), false));
    EXPECT_TRUE(otherServer.Open(otherServer.Seal("x")).empty());

    const auto c = HkdfSha256(Salt(), Secret(0x42), kClientDirectionLabel, 20);
    const auto s = HkdfSha256(Salt(), Secret(0x42), kServerDirectionLabel, 20);
    EXPECT_NE(std::vector<std::uint8_t>(c.begin(), c.begin() + 16),
              std::vector<std::uint8_t>(s.begin(), s.begin() + 16));
    EXPECT_NE(std::vector<std::uint8_t>(c.begin() + 16, c.end()), std::vector<std::uint8_t>(s.begin() + 16, s.end()));
}

TEST(RecordProtection, RecordLayoutAndLengths) {
    Pair pair;
    const auto record = pair.client.Seal("a");
    ASSERT_EQ(record.size(), 18u);
    EXPECT_EQ(record[0], 0x01);
    EXPECT_EQ(Text(pair.server.Open(record)), "a");

    Pair fresh;
    const auto first = fresh.client.Seal("a");
    std::vector<std::uint8_t> seventeen(first.begin(), first.begin() + 17);
    EXPECT_TRUE(fresh.server.Open(seventeen).empty());
    auto wrongType = first;
    wrongType[0] = 0x02;
    EXPECT_TRUE(fresh.server.Open(wrongType).empty());
}

TEST(RecordProtection, ReplayedDroppedOrReorderedRecordsFail) {
    struct Case {
        const char* name;
        std::vector<int> order;  // indices of sealed records, in the order the receiver sees them
        int failsAt;             // position of the first record that must not open
    };
    const Case cases[] = {
        {"in order", {0, 1, 2}, -1}, {"replayed", {0, 0}, 1},          {"dropped", {0, 2}, 1},
        {"reordered", {1, 0}, 0},    {"replayed later", {0, 1, 0}, 2},
    };
    for (const Case& c : cases) {
        Pair pair;
        std::vector<std::vector<std::uint8_t>> sealed;
        for (int i = 0; i < 3; ++i)
            sealed.push_back(pair.client.Seal("record " + std::to_string(i)));
        for (std::size_t position = 0; position < c.order.size(); ++position) {
            const auto opened = pair.server.Open(sealed[c.order[position]]);
            if (static_cast<int>(position) == c.failsAt) {
                EXPECT_TRUE(opened.empty()) << c.name;
                break;
            }
            EXPECT_EQ(Text(opened), "record " + std::to_string(c.order[position])) << c.name;
        }
    }
}

TEST(RecordProtection, RefusedInputs) {
    RecordProtection notReady;
    EXPECT_TRUE(notReady.Seal("x").empty());
    EXPECT_TRUE(notReady.Open(std::vector<std::uint8_t>(40, 1)).empty());

    RecordProtection zero;
    EXPECT_FALSE(zero.DeriveKeys(Secret(0), Salt(), true));
    EXPECT_FALSE(zero.IsReady());
    EXPECT_FALSE(zero.DeriveKeys(std::vector<std::uint8_t>(31, 1), Salt(), true));

    Pair pair;
    EXPECT_TRUE(pair.client.Seal("").empty());

    pair.client.SetCountersForTest(RecordProtection::kCounterLimit, 0);
    EXPECT_TRUE(pair.client.Seal("x").empty());
    pair.client.SetCountersForTest(RecordProtection::kCounterLimit - 1, 0);
    const auto last = pair.client.Seal("x");
    EXPECT_FALSE(last.empty());
    pair.server.SetCountersForTest(0, RecordProtection::kCounterLimit - 1);
    EXPECT_EQ(Text(pair.server.Open(last)), "x");
    // The receive counter is now used up as well.
    EXPECT_TRUE(pair.server.Open(last).empty());
}

TEST(RecordProtection, RecordsSealedAndOpenedElsewhereKeepTheirPlaceInTheCount) {
    // Records 0 and 2 go through the session's own calls, record 1 through a sequence number taken in
    // its turn and a seal made later; the receiver opens 2 before 1 the same way.
    Pair pair;
    const auto first = pair.client.Seal("first");
    const std::optional<std::uint64_t> taken = pair.client.TakeSendSequence();
    ASSERT_EQ(taken, std::optional<std::uint64_t>(1));
    const auto third = pair.client.Seal("third");
    const std::string middle = "middle";
    std::vector<std::uint8_t> second;
    ASSERT_TRUE(RecordProtection::SealAt(pair.client.SendKey(), *taken,
                                         reinterpret_cast<const std::uint8_t*>(middle.data()), middle.size(), second));

    EXPECT_EQ(Text(pair.server.Open(first)), "first");
    const std::optional<std::uint64_t> slot = pair.server.TakeReceiveSequence();
    ASSERT_EQ(slot, std::optional<std::uint64_t>(1));
    EXPECT_EQ(Text(pair.server.Open(third)), "third");
    std::vector<std::uint8_t> opened;
    ASSERT_TRUE(RecordProtection::OpenAt(pair.server.ReceiveKey(), *slot, second.data(), second.size(), opened));
    EXPECT_EQ(Text(opened), "middle");

    // At another number, with a flipped byte, too short or with the wrong type byte it does not open.
    EXPECT_FALSE(RecordProtection::OpenAt(pair.server.ReceiveKey(), 2, second.data(), second.size(), opened));
    EXPECT_TRUE(opened.empty());
    auto flipped = second;
    flipped[2] ^= 1;
    EXPECT_FALSE(RecordProtection::OpenAt(pair.server.ReceiveKey(), 1, flipped.data(), flipped.size(), opened));
    EXPECT_FALSE(
        RecordProtection::OpenAt(pair.server.ReceiveKey(), 1, second.data(), RecordProtection::kOverhead, opened));
    auto retyped = second;
    retyped[0] = 0x02;
    EXPECT_FALSE(RecordProtection::OpenAt(pair.server.ReceiveKey(), 1, retyped.data(), retyped.size(), opened));
    EXPECT_FALSE(RecordProtection::SealAt(pair.client.SendKey(), 3, nullptr, 0, second));

    // No number is handed out before the keys exist or once the count is used up.
    RecordProtection notReady;
    EXPECT_FALSE(notReady.TakeSendSequence());
    EXPECT_FALSE(notReady.TakeReceiveSequence());
    pair.client.SetCountersForTest(RecordProtection::kCounterLimit, RecordProtection::kCounterLimit);
    EXPECT_FALSE(pair.client.TakeSendSequence());
    EXPECT_FALSE(pair.client.TakeReceiveSequence());
}

// A record is AES-128-GCM of the direction's key with the nonce prefix and the sequence number as
// nonce and the type byte and that number as associated data, on the processor's instructions and on
// mbedTLS alike: records sealed here open in mbedTLS, and mbedTLS's records open here, short ones and
// range-sized ones.
class RecordGcmPaths : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override { TurnOffRecordGcmForTest(!GetParam()); }
    void TearDown() override { TurnOffRecordGcmForTest(false); }
};

INSTANTIATE_TEST_SUITE_P(RecordProtection, RecordGcmPaths, ::testing::Values(true, false),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "ProcessorInstructions" : "MbedTls";
                         });

TEST_P(RecordGcmPaths, RecordsAreGcmOfTheDirectionKeyAsMbedTlsMakesIt) {
    if (GetParam() && !RecordGcmAvailable())
        GTEST_SKIP() << "no AES-NI and PCLMULQDQ code for this processor";
    EXPECT_EQ(RecordGcmAvailable(), GetParam());
    Pair pair;
    mbedtls_gcm_context context;
    mbedtls_gcm_init(&context);
    ASSERT_EQ(mbedtls_gcm_setkey(&context, MBEDTLS_CIPHER_ID_AES, pair.client.SendKey().key.data(), 128), 0);
    const auto nonceAndAad = [&](std::uint64_t sequence, std::uint8_t* nonce, std::uint8_t* aad) {
        std::copy(pair.client.SendKey().prefix.begin(), pair.client.SendKey().prefix.end(), nonce);
        aad[0] = RecordProtection::kRecordType;
        for (int i = 0; i < 8; ++i)
            nonce[4 + i] = aad[1 + i] = static_cast<std::uint8_t>(sequence >> (56 - 8 * i));
    };
    std::uint64_t sequence = 0;
    for (const std::size_t size : {std::size_t{1}, std::size_t{300}, std::size_t{196617}}) {
        std::vector<std::uint8_t> plain(size);
        for (std::size_t i = 0; i < size; ++i)
            plain[i] = static_cast<std::uint8_t>(i * 29 + size);
        std::uint8_t nonce[12];
        std::uint8_t aad[9];

        // Sealed by the session, then at a number taken elsewhere; opened by mbedTLS.
        for (const bool elsewhere : {false, true}) {
            std::vector<std::uint8_t> record;
            if (elsewhere)
                ASSERT_TRUE(RecordProtection::SealAt(pair.client.SendKey(), sequence, plain.data(), size, record));
            else
                record = pair.client.Seal(plain.data(), size);
            ASSERT_EQ(record.size(), size + RecordProtection::kOverhead);
            nonceAndAad(sequence, nonce, aad);
            std::vector<std::uint8_t> opened(size);
            EXPECT_EQ(mbedtls_gcm_auth_decrypt(&context, size, nonce, 12, aad, 9, record.data() + 1 + size, 16,
                                               record.data() + 1, opened.data()),
                      0)
                << size;
            EXPECT_EQ(opened, plain) << size;
            if (elsewhere) {
                ASSERT_EQ(pair.client.TakeSendSequence(), std::optional<std::uint64_t>(sequence));
                ASSERT_EQ(pair.server.TakeReceiveSequence(), std::optional<std::uint64_t>(sequence));
            } else {
                ASSERT_EQ(Text(pair.server.Open(record)), Text(plain));
            }
            ++sequence;
        }

        // Sealed by mbedTLS, opened by the session and at a number taken elsewhere.
        for (const bool elsewhere : {false, true}) {
            nonceAndAad(sequence, nonce, aad);
            std::vector<std::uint8_t> record(size + RecordProtection::kOverhead);
            record[0] = RecordProtection::kRecordType;
            ASSERT_EQ(mbedtls_gcm_crypt_and_tag(&context, MBEDTLS_GCM_ENCRYPT, size, nonce, 12, aad, 9, plain.data(),
                                                record.data() + 1, 16, record.data() + 1 + size),
                      0);
            std::vector<std::uint8_t> opened;
            if (elsewhere) {
                ASSERT_EQ(pair.server.TakeReceiveSequence(), std::optional<std::uint64_t>(sequence));
                ASSERT_TRUE(
                    RecordProtection::OpenAt(pair.server.ReceiveKey(), sequence, record.data(), record.size(), opened));
                ASSERT_EQ(pair.client.TakeSendSequence(), std::optional<std::uint64_t>(sequence));
            } else {
                opened = pair.server.Open(record);
                ASSERT_EQ(pair.client.TakeSendSequence(), std::optional<std::uint64_t>(sequence));
            }
            EXPECT_EQ(opened, plain) << size;
            ++sequence;
        }
    }
    mbedtls_gcm_free(&context);
}

TEST(RecordProtection, TamperedBytesFail) {
    Pair pair;
    auto record = pair.client.Seal("payload");
    record[3] ^= 1;
    EXPECT_TRUE(pair.server.Open(record).empty());
    Pair other;
    auto tag = other.client.Seal("payload");
    tag.back() ^= 0x80;
    EXPECT_TRUE(other.server.Open(tag).empty());
}

}  // namespace
}  // namespace quorv
