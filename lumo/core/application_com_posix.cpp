#include "lumo/core/application.h"

namespace lumo::detail {

void initializeCom() {}
void uninitializeCom() {}

}  // namespace lumo::detail
