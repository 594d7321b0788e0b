#pragma once
// Puts the shell open, screenshot and window command handlers into the native dispatcher's pieces.

#include "actions/native/native_services.h"

namespace quorv {

// Fills open, windowCommand, postWindowMessage and runWindowCommand.
void FillOpenAndWindowCommands(NativeServices& services);

}  // namespace quorv
