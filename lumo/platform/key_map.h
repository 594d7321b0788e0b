#pragma once
// Translation of the system's virtual-key numbers into the toolkit's key codes.

namespace lumo {

// The toolkit key code (KeyCode) of a virtual key; 0 for every key the toolkit does not name (keypad,
// punctuation, the modifier keys themselves).
int keyCodeFromVirtualKey(unsigned virtualKey);

// True for the key codes whose key-down the window answers itself so that default processing does not act on
// them: Backspace, Delete, Home, End, Left and Right.
bool keyDownIsAnswered(int keyCode);

}  // namespace lumo
