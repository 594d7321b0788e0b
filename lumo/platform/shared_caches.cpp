#include "lumo/platform/shared_caches.h"

#include "lumo/platform/image.h"
#include "lumo/platform/text_layout.h"

namespace lumo {

void releaseSharedCaches() {
    clearTextLayoutCache();
    clearImageCache();
}

}  // namespace lumo
