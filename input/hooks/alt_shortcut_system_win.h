#pragma once
// The desktop behind the Alt and double-click shortcuts while the hooks run: the window probes,
// SetWindowPos without waiting for the window's thread, the injected volume and key input, the
// background pool for the click replays and the UI thread (which has COM) for the desktop icons.

#include "input/triggers/alt_shortcuts.h"

namespace quorv {

// The one system of the hook thread; hook thread only.
AltShortcutSystem& HookAltShortcutSystem();

}  // namespace quorv
