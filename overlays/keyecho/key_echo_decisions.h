#pragma once
// The key echo frame's decisions that need no window: key labels from the modifier state, the hide
// timer, the popup rectangle, pointer positions as fractions, move thinning and the style read from the
// "key_echo" settings.

#include <cstdint>
#include <string>

#include "app/context/action_context.h"
#include "lumo/core/geometry.h"
#include "overlays/keyecho/key_echo_entries.h"

namespace quorv {

class ConfigManager;

// "Ctrl", "Shift", "Alt" or "Win" for a modifier's virtual-key code (either side or both); empty otherwise.
std::wstring ModifierKeyName(unsigned virtualKey);

struct KeyModifierState {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool win = false;
    bool Shortcut() const { return ctrl || alt || win; }
};

// The label of a key press. typed: the text the layout produced (may be empty or a control character);
// keyName: the key's name; plainKeyName: its name without the left/right distinction. A typed character
// is echoed only when it may be shown (not while the focus is a password field).
std::wstring ComposeKeyLabel(const KeyModifierState& modifiers, const std::wstring& typed, const std::wstring& keyName,
                             const std::wstring& plainKeyName, bool showTyped);

// The display duration kept within its range (300..60000) × 2 + 500.
unsigned KeyEchoHideTimerMs(int displayDurationMs);
int ClampDisplayDuration(int displayDurationMs);
// The configured size kept within its range (8..120).
float ClampKeyEchoFontSize(int fontSize);

// The monitor rectangle one pixel short at the bottom (so the overlay is not taken for a full-screen window).
ScreenRect KeyEchoPopupRect(const ScreenRect& monitor);
// The screen pixels of a part of the echo's picture laid out over `frame` (logical units of that scale from
// the frame's top-left), rounded outwards.
ScreenRect KeyEchoScreenArea(const lumo::Rect& area, const ScreenRect& frame, float scale);
// The echo window's rectangle inside `frame`: `current` while it holds `content` (the screen part the echo's
// entries cover) with `lead` to spare on every side, else with the sides the content came too near moved out to
// give it lead to spare, and `sideStep` more on the left and right (growing text widens the block a little at
// every key, so the window moves seldom; rows come a lead lower at a time); kept inside the frame. A first window
// (`current` empty) has that much to spare on every side. Empty content keeps `current`.
ScreenRect KeyEchoWindowRect(const ScreenRect& frame, const ScreenRect& current, const ScreenRect& content, int lead,
                             int sideStep);
// The offset of a screen coordinate from the rectangle's edge as a fraction of its extent (below 2 counts as 1).
float EchoFraction(int coordinate, int origin, int extent);
// Moves closer than 24 ms to the last echoed one are dropped.
bool AdmitMoveEcho(std::uint64_t now, std::uint64_t lastEcho);

struct KeyEchoSwitches {
    bool keyboard = true;
    bool onlyShortcuts = false;
    bool clicks = true;
    bool moves = false;
    bool inputMethod = true;
};
// The switches and the display duration of the "key_echo" section; never throw.
KeyEchoSwitches ReadKeyEchoSwitches(const ConfigManager& config);
int ReadKeyEchoDisplayDuration(const ConfigManager& config);

// The style from the "key_echo" section (never throws; see KeyEchoConfig). A position that is not a number reads as its
// default and is logged once per change of the stored value (positionNote keeps what was logged last).
KeyEchoStyle ReadKeyEchoStyle(const ConfigManager& config, float textScale, std::string nativeLabel,
                              std::string englishLabel, bool animate, std::string& positionNote);

}  // namespace quorv
