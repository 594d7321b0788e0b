#include "lumo/platform/shared_caches.h"

#include "lumo/platform/heap_pages.h"
#include "lumo/platform/image.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

void releaseSharedCaches() {
    clearTextLayoutCache();
    clearImageCache();
    returnFreeHeapPages();
}

}  // namespace lumo
