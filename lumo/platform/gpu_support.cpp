#include "lumo/platform/gpu_support.h"

#include <cstdint>

#include <fmt/format.h>

namespace lumo {

bool glProcMissing(const void* proc) {
    const auto value = reinterpret_cast<std::intptr_t>(proc);
    return value == 0 || value == 1 || value == 2 || value == 3 || value == -1;
}

std::string compositionFailureText(std::string_view step, std::uint32_t hresult) {
    return fmt::format("[Composition] {} failed HRESULT=0x{:08X}", step, hresult);
}

}  // namespace lumo
