#pragma once
// A seeded CTR-DRBG over the system's entropy source, owned by one thread (the service's worker or
// the code that creates an identity).

#include <cstddef>
#include <string_view>

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>

namespace quorv {

class RandomSource {
public:
    RandomSource();
    ~RandomSource();
    RandomSource(const RandomSource&) = delete;
    RandomSource& operator=(const RandomSource&) = delete;

    // Seeds the generator with a personalisation text; false when it cannot be seeded.
    bool Seed(std::string_view personalisation);
    bool IsSeeded() const { return seeded_; }

    // The generator as mbedTLS takes it (function and context).
    static int Generate(void* self, unsigned char* output, std::size_t length);
    void* Context() { return this; }

private:
    mbedtls_entropy_context entropy_;
    mbedtls_ctr_drbg_context drbg_;
    bool seeded_ = false;
};

}  // namespace quorv
