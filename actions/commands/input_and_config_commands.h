#pragma once
// Fills the input playback, internal and configuration command families of the native services.

#include "actions/native/native_services.h"

namespace quorv {

void FillInputInternalAndConfigCommands(NativeServices& services);

}  // namespace quorv
