#pragma once
// Fills the input playback, internal and configuration command families of the native services.

#include "actions/native/native_services.h"

namespace quorv {

class ConfigManager;

void FillInputInternalAndConfigCommands(NativeServices& services, ConfigManager& config);

}  // namespace quorv
