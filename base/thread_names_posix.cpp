#include <sys/syscall.h>
#include <unistd.h>

#include "base/thread_names.h"

namespace base {

std::uint32_t CurrentThreadId() noexcept {
    return static_cast<std::uint32_t>(::syscall(SYS_gettid));
}

}  // namespace base
