#include <cstdio>

#include "app/util/debug_log.h"
#include "app/util/text_conversion.h"

namespace quorv::detail {

// The native build has no debugger output: lines go to standard error.
void EmitDebugText(const wchar_t* text) noexcept {
    try {
        const std::string utf8 = WideToUtf8(text);
        std::fwrite(utf8.data(), 1, utf8.size(), stderr);
    } catch (...) {
    }
}

}  // namespace quorv::detail
