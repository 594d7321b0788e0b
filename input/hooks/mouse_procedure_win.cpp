// The low-level mouse procedure. It is installed with the keyboard hook so that the hook thread's
// shape is final; the mouse features (gestures, wheel and edge triggers, Alt drags and shortcuts,
// text selection) decide here and post WM_USER+2, +6 and +11 to the hub once they are built. Until
// then every event passes on untouched.

#include "input/hooks/input_manager_win.h"

namespace quorv {

LRESULT CALLBACK InputManager::LowLevelMouseProc(int code, WPARAM message, LPARAM data) {
    return CallNextHookEx(nullptr, code, message, data);
}

}  // namespace quorv
