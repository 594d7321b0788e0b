// Protected records of device-sharing sessions: Seal followed by Open of the same plaintext, for a
// small input message (60 bytes) and a clipboard data chunk (256 KiB), against the same bytes put
// through plain mbedTLS AES-128-GCM encryption and authenticated decryption (the reference).

#include <benchmark/benchmark.h>
#include <mbedtls/gcm.h>

#include <cstdint>
#include <vector>

#include "devices/record_protection.h"

namespace {

std::vector<std::uint8_t> Plaintext(std::size_t size) {
    std::vector<std::uint8_t> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 31 + 7);
    return bytes;
}

// Seal and Open into buffers kept across records, as a connection's read and write paths do.
void BM_SealOpen(benchmark::State& state) {
    const auto plaintext = Plaintext(static_cast<std::size_t>(state.range(0)));
    quorv::RecordProtection client;
    quorv::RecordProtection server;
    const std::vector<std::uint8_t> secret(32, 0x42);
    const std::vector<std::uint8_t> salt(32, 0x17);
    client.DeriveKeys(secret, salt, true);
    server.DeriveKeys(secret, salt, false);
    std::vector<std::uint8_t> record;
    std::vector<std::uint8_t> opened;
    for (auto _ : state) {
        client.SealInto(plaintext.data(), plaintext.size(), record);
        if (!server.OpenInto(record.data(), record.size(), opened))
            state.SkipWithError("a record did not open");
        benchmark::DoNotOptimize(opened.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_PlainGcmReference(benchmark::State& state) {
    const auto plaintext = Plaintext(static_cast<std::size_t>(state.range(0)));
    const std::uint8_t key[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    std::uint8_t nonce[12] = {};
    std::uint8_t aad[9] = {1};
    mbedtls_gcm_context encrypt;
    mbedtls_gcm_context decrypt;
    mbedtls_gcm_init(&encrypt);
    mbedtls_gcm_init(&decrypt);
    mbedtls_gcm_setkey(&encrypt, MBEDTLS_CIPHER_ID_AES, key, 128);
    mbedtls_gcm_setkey(&decrypt, MBEDTLS_CIPHER_ID_AES, key, 128);
    std::vector<std::uint8_t> ciphertext(plaintext.size());
    std::vector<std::uint8_t> opened(plaintext.size());
    std::uint8_t tag[16];
    std::uint64_t counter = 0;
    for (auto _ : state) {
        nonce[11] = static_cast<std::uint8_t>(counter);
        aad[8] = static_cast<std::uint8_t>(counter++);
        mbedtls_gcm_crypt_and_tag(&encrypt, MBEDTLS_GCM_ENCRYPT, plaintext.size(), nonce, 12, aad, 9, plaintext.data(),
                                  ciphertext.data(), 16, tag);
        if (mbedtls_gcm_auth_decrypt(&decrypt, ciphertext.size(), nonce, 12, aad, 9, tag, 16, ciphertext.data(),
                                     opened.data()) != 0)
            state.SkipWithError("reference did not decrypt");
        benchmark::DoNotOptimize(opened.data());
    }
    mbedtls_gcm_free(&encrypt);
    mbedtls_gcm_free(&decrypt);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_SealOpen)->Arg(60)->Arg(256 * 1024);
BENCHMARK(BM_PlainGcmReference)->Arg(60)->Arg(256 * 1024);
