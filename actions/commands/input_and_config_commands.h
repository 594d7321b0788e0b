#pragma once
// Fills the input playback, internal and configuration command families of the native services.

#include "actions/native/native_services.h"

namespace quorv {

struct FeatureServices;

// The internal and configuration commands reach the windows through the given feature services, which
// outlive the handlers.
void FillInputInternalAndConfigCommands(NativeServices& services, FeatureServices& features);

}  // namespace quorv
