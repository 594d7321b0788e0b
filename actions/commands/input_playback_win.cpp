// Key, button and pointer playback on Windows.
#include <windows.h>

#include "actions/commands/input_playback.h"
#include "app/util/utils_input.h"
#include "app/util/utils_input_win.h"

namespace quorv {

namespace {

// keybd_event, key by key. The events carry the program's marker like every other injected input,
// so the program's own keyboard hook lets them pass.
void PlayKeyByKey(const std::vector<KeyStroke>& strokes, int pauseMs) {
    bool paused = false;
    for (const KeyStroke& stroke : strokes) {
        if (stroke.keyUp && !paused) {
            Sleep(static_cast<DWORD>(pauseMs));
            paused = true;
        }
        const BYTE virtualKey = static_cast<BYTE>(stroke.virtualKey);
        const BYTE scanCode = static_cast<BYTE>(MapVirtualKeyW(stroke.virtualKey, MAPVK_VK_TO_VSC));
        const DWORD flags = (stroke.extended ? KEYEVENTF_EXTENDEDKEY : 0) | (stroke.keyUp ? KEYEVENTF_KEYUP : 0);
        keybd_event(virtualKey, scanCode, flags, static_cast<ULONG_PTR>(InjectedInputTag));
    }
}

}  // namespace

InputPlaybackSystem PlatformInputPlayback() {
    InputPlaybackSystem system;
    system.sendKeyChord = [](const std::vector<std::uint32_t>& keys) { Utils::SendKeyChord(keys); };
    system.playKeyByKey = &PlayKeyByKey;
    system.setCursorPos = [](int x, int y) { SetCursorPos(x, y); };
    return system;
}

}  // namespace quorv
