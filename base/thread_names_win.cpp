#include <windows.h>

#include "base/thread_names.h"

namespace base {

std::uint32_t CurrentThreadId() noexcept {
    return static_cast<std::uint32_t>(GetCurrentThreadId());
}

}  // namespace base
