#pragma once
// The native services the program runs with: the built-in handlers and every command family.

#include "actions/native/native_services.h"

namespace quorv {

class ConfigManager;

// The built-in handlers, shell open and screenshot, window, input playback, internal and
// configuration commands, the last over `config`. Start-up installs them with
// NativeActions::Services() = DefaultNativeServices(config).
NativeServices DefaultNativeServices(ConfigManager& config);

}  // namespace quorv
