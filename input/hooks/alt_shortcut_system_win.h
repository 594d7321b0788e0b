#pragma once
// The desktop behind the Alt and double-click shortcuts while the hooks run: the window probes,
// SetWindowPos without waiting for the window's thread, the injected volume and key input, the
// background pool for the click replays and the UI thread (which has COM) for the desktop icons.

#include <memory>

#include "input/triggers/alt_shortcuts.h"

namespace quorv {

class SystemDragCursor;
class InputManager;

// The system of the manager's hook thread (its target window is the manager's), showing the drags' shapes
// with `cursor` (which outlives it); hook thread only.
std::unique_ptr<AltShortcutSystem> MakeHookAltShortcutSystem(const InputManager& manager, SystemDragCursor& cursor);

}  // namespace quorv
