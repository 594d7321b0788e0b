#include <objbase.h>

#include "lumo/core/application.h"

namespace lumo::detail {

void initializeCom() {
    (void)CoInitialize(nullptr);
}
void uninitializeCom() {
    CoUninitialize();
}

}  // namespace lumo::detail
