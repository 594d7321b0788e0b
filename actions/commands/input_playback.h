#pragma once
// Key, mouse button and pointer playback for scripts ("send_keys", "click", "mouse_move"). The
// decisions are here; the system calls come in through InputPlaybackSystem (input_playback_win.cpp).
// UI thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actions/commands/internal_status.h"
#include "actions/native/native_services.h"
#include "app/context/action_context.h"

namespace quorv {

// The JSON form of a "send_keys" argument: {"keys": "Ctrl+C", "mode": "keybd_event"}.
inline constexpr const char* kSendKeysTextMember = "keys";
inline constexpr const char* kSendKeysModeMember = "mode";
// The mode word that plays the keys one by one with keybd_event instead of one SendInput batch.
inline constexpr const char* kKeyByKeyModeWord = "keybd_event";
// Key texts (normalised) that start the program's own screenshot instead of being played, and the
// open request they send.
inline constexpr const char* kScreenshotKeyTexts[] = {"WIN+SHIFT+S", "SCREENSHOT"};
inline constexpr const char* kScreenshotOpenRequest = R"({"path":"screenshot"})";

struct KeyPlaybackRequest {
    std::string keyText;
    bool keyByKey = false;

    friend bool operator==(const KeyPlaybackRequest&, const KeyPlaybackRequest&) = default;
};

// A plain key text, or the JSON object form with its key text and mode.
KeyPlaybackRequest ReadKeyPlaybackRequest(std::string_view argument);

// Whether the key text, without white space and upper-cased, is one of kScreenshotKeyTexts.
bool IsScreenshotKeyText(std::string_view keyText);

// The virtual keys of a key text split at "+", in the order the names appear, and the parts that
// are not key names.
struct ParsedKeyText {
    std::vector<std::uint32_t> keys;
    std::vector<std::string> unknownNames;
};
ParsedKeyText ParseKeyText(std::string_view keyText);

// The key-by-key playback: every key down in order, a pause, then every key up in reverse order.
struct KeyStroke {
    std::uint32_t virtualKey = 0;
    bool keyUp = false;
    bool extended = false;

    friend bool operator==(const KeyStroke&, const KeyStroke&) = default;
};
std::vector<KeyStroke> PlanKeyByKey(const std::vector<std::uint32_t>& keys);

// The virtual key of a mouse button word ("left", "right", "middle", any case); nothing for
// another word.
std::optional<std::uint32_t> ClickButtonKey(std::string_view word);

// "x y": two decimal integers (leading white space allowed, trailing characters ignored); the
// error text when either is missing, not a number or outside the 32-bit range.
struct PointerMove {
    std::optional<ScreenPoint> point;
    std::string error;
};
PointerMove ParsePointerMove(std::string_view text);

// The system calls of the playback; an empty member means this build cannot play that input.
struct InputPlaybackSystem {
    // One SendInput batch, every event marked as the program's own.
    std::function<void(const std::vector<std::uint32_t>& keys)> sendKeyChord;
    // keybd_event calls, marked the same way; waits `pauseMs` between the presses and the releases.
    std::function<void(const std::vector<KeyStroke>& strokes, int pauseMs)> playKeyByKey;
    std::function<void(int x, int y)> setCursorPos;
    // NativeActions::Open of a request text.
    std::function<std::int32_t(const std::wstring& request, ActionContext& context)> open;
    // Re-targets the working record (NativeActions::RefreshTarget); none leaves it as it is.
    std::function<void(ActionContext& context)> refreshTarget;
};

// The pause between presses and releases of the key-by-key playback.
inline constexpr int kKeyByKeyPauseMs = 30;

// This build's system calls (input_playback_win.cpp; the native stand-in has none).
InputPlaybackSystem PlatformInputPlayback();

NativeHandlerResult SendKeys(const std::wstring& argument, ActionContext& context, const InputPlaybackSystem& system);
NativeHandlerResult Click(const std::wstring& word, ActionContext& context, const InputPlaybackSystem& system);
// Fails (E_INVALIDARG) when the text does not give two 32-bit integers; nothing moves then.
NativeHandlerResult MoveMouse(const std::wstring& text, ActionContext& context, const InputPlaybackSystem& system);

// Fills "send_keys", "click" and "mouse_move" of the native services.
void FillInputPlaybackCommands(NativeServices& services, InputPlaybackSystem system);

}  // namespace quorv
