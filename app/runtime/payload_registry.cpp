#include "app/runtime/payload_registry.h"

#include <atomic>

namespace quorv {

std::uintptr_t NextPayloadToken() {
    static std::atomic<std::uintptr_t> next{1};
    std::uintptr_t token = next.fetch_add(1, std::memory_order_relaxed);
    if (token == 0) {  // after a wrap-around
        token = next.fetch_add(1, std::memory_order_relaxed);
    }
    return token;
}

}  // namespace quorv
