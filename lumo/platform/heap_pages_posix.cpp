#include "lumo/platform/heap_pages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumo {

std::uint64_t returnFreeHeapPages() {
#if defined(__GLIBC__)
    // glibc reports only whether it gave memory back, not how much.
    malloc_trim(0);
#endif
    return 0;
}

}  // namespace lumo
