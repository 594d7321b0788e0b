#include "devices/random_source.h"

namespace quorv {

RandomSource::RandomSource() {
    mbedtls_entropy_init(&entropy_);
    mbedtls_ctr_drbg_init(&drbg_);
}

RandomSource::~RandomSource() {
    mbedtls_ctr_drbg_free(&drbg_);
    mbedtls_entropy_free(&entropy_);
}

bool RandomSource::Seed(std::string_view personalisation) {
    seeded_ = mbedtls_ctr_drbg_seed(&drbg_, mbedtls_entropy_func, &entropy_,
                                    reinterpret_cast<const unsigned char*>(personalisation.data()),
                                    personalisation.size()) == 0;
    return seeded_;
}

int RandomSource::Generate(void* self, unsigned char* output, std::size_t length) {
    auto* source = static_cast<RandomSource*>(self);
    return mbedtls_ctr_drbg_random(&source->drbg_, output, length);
}

}  // namespace quorv
